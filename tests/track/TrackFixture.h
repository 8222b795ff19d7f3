#pragma once
// Track objects in a real physics world: a wallet, the clips the objects play, and helpers that
// throw bodies at them. Gravity is off unless a test turns it on, so a launched body keeps the
// speed it was given until it touches something.
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "support/GameFixture.h"
#include "ui/CoinsManager.h"

namespace gr {

class TrackFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* name : {"enemy_death", "prop_break", "coin"}) clips.Add(AudioClip(name, std::vector<float>(4800, 0.0f)));
        physics.World().SetGravity(glm::vec3(0.0f));
        wallet = MakeComponent<CoinsManager>("Wallet");
    }

    void Gravity() { physics.World().SetGravity(glm::vec3(0.0f, -9.81f, 0.0f)); }

    // A dynamic box of 1 kg with its own collider.
    RigidBody* Box(const std::string& name, const glm::vec3& at, const glm::vec3& size = glm::vec3(0.4f),
                   const std::string& tag = "") {
        Object* o = scene.CreateObject(name);
        o->tag = tag;
        o->GetTransform().SetPosition(at);
        auto* rb = o->AddComponent<RigidBody>();
        // Sized before it is added: a component added to a live scene wakes at once.
        auto box = std::make_unique<Collider>();
        box->size = size;
        o->AddComponent(std::move(box));
        return rb;
    }

    // A 0.8 m box already moving. Big enough that the layer's continuous collision, which sweeps
    // small fast bodies and slows them before they touch, stays out of the way below 10 m/s.
    RigidBody* Launch(const std::string& name, const glm::vec3& at, const glm::vec3& velocity, const std::string& tag = "") {
        RigidBody* rb = Box(name, at, glm::vec3(0.8f), tag);
        rb->SetVelocity(velocity);
        return rb;
    }

    // A static "Ground" slab whose top face is y = 0.
    Object* Floor() {
        return InstantiateJson("test/Floor", R"({"name": "Floor", "tag": "Ground", "position": [0, -0.5, 0],
            "components": [{"type": "Collider", "size": [200, 1, 20]}]})");
    }

    void Steps(int n) { RunFrames(n, 0.02f); }

    int Played(const std::string& clip) const { return audio.CountOf(clip); }

    CoinsManager* wallet = nullptr;
};

}  // namespace gr
