#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace gr;

namespace {

// Bodies that may sleep do once at rest, and whatever changes their situation wakes them: a hit,
// a force, a pose or speed set by code, the loss of a joint that held them. A body that never
// sleeps keeps its island awake.
class SleepTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Provide<PhysicsSystem>(&physics);
        scene.AddSystem(&physics);
        Object* g = scene.CreateObject("ground");
        g->GetTransform().localPosition = {0, -0.5f, 0};
        scene.BeginConstruction();
        g->AddComponent<Collider>()->size = {10, 1, 10};  // top at 0, edges at x = ±5
        scene.EndConstruction(g);
    }
    RigidBody* Box(const std::string& name, glm::vec3 pos, float mass = 1.0f, bool neverSleep = false) {
        Object* o = scene.CreateObject(name);
        o->GetTransform().localPosition = pos;
        scene.BeginConstruction();
        auto* rb = o->AddComponent<RigidBody>();
        rb->mass = mass;
        rb->neverSleep = neverSleep;
        o->AddComponent<Collider>();
        scene.EndConstruction(o);
        return rb;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    bool Asleep(RigidBody* rb) { return physics.World().IsSleeping(rb->Handle()); }
    // Runs until the body is awake (at most `frames`); true when it woke.
    bool WakesWithin(RigidBody* rb, int frames) {
        for (int i = 0; i < frames; ++i) {
            Run(1);
            if (!Asleep(rb)) return true;
        }
        return false;
    }
    static float Y(RigidBody* rb) { return rb->GetTransform().Position().y; }

    PhysicsSystem physics;
    Scene scene;
};

TEST_F(SleepTest, ABodyAtRestSleepsAndEachChangeWakesIt) {
    struct Case {
        const char* what;
        std::function<void(RigidBody*)> change;
    };
    const Case cases[] = {
        {"a box slid into it",
         [this](RigidBody* rb) { Box("thrown", rb->GetTransform().Position() + glm::vec3(-2, 0, 0))->SetVelocity({8, 0, 0}); }},
        {"a force", [](RigidBody* rb) { rb->AddForce({200, 0, 0}); }},
        {"a speed set by code", [](RigidBody* rb) { rb->SetVelocity({2, 0, 0}); }},
        {"its object moved by code", [](RigidBody* rb) { rb->GetTransform().SetPosition({2, 1.5f, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RigidBody* box = Box("box", {0, 0.6f, 0});
        Run(200);
        ASSERT_TRUE(Asleep(box)) << "still awake after 4 s at rest";
        const glm::vec3 rest = box->GetTransform().Position();
        EXPECT_NEAR(rest.y, 0.5f, 0.02f);

        c.change(box);
        EXPECT_TRUE(WakesWithin(box, 30));
        Run(50);
        EXPECT_GT(glm::distance(box->GetTransform().Position(), rest), 0.05f) << "it woke but did not move";
        EXPECT_GT(Y(box), 0.4f) << "it sank into the ground";
        for (Object* root : std::vector<Object*>(scene.Roots()))
            if (root->Name() != "ground") scene.DestroyImmediate(root);
    }
}

TEST_F(SleepTest, ABodyHeldOnlyByAJointFallsWhenTheJointGoes) {
    // A heavy box on the ground near the edge holds a light one out over the drop.
    RigidBody* base = Box("base", {4.45f, 0.5f, 0}, 20.0f);
    RigidBody* held = Box("held", {5.45f, 0.5f, 0}, 0.5f);
    scene.BeginConstruction();
    auto* joint = held->GetObject().AddComponent<FixedJoint>();
    joint->connectedBody.Reset(base);
    scene.EndConstruction(&held->GetObject());
    Run(250);
    ASSERT_TRUE(Asleep(base) && Asleep(held)) << "the pair did not come to rest";
    const float heldY = Y(held);
    ASSERT_GT(heldY, 0.3f) << "the joint did not hold it up";

    scene.Destroy(joint);
    Run(40);
    EXPECT_LT(Y(held), heldY - 1.0f) << "left hanging in mid-air without its joint";
    EXPECT_NEAR(Y(base), 0.5f, 0.05f) << "the base should stay on the ground";
}

TEST_F(SleepTest, ABodyThatNeverSleepsKeepsWhatTouchesItAwake) {
    RigidBody* awake = Box("awake", {0, 0.5f, 0}, 1.0f, true);
    RigidBody* onTop = Box("onTop", {0, 1.5f, 0});
    RigidBody* apart = Box("apart", {3, 0.5f, 0});
    Run(200);
    EXPECT_FALSE(Asleep(awake));
    EXPECT_FALSE(Asleep(onTop)) << "it shares an island with a body that never sleeps";
    EXPECT_TRUE(Asleep(apart));

    // Let go: from now on the pair may sleep.
    awake->SetNeverSleep(false);
    Run(200);
    EXPECT_TRUE(Asleep(awake));
    EXPECT_TRUE(Asleep(onTop));
    // And back: a body told never to sleep wakes at once.
    awake->SetNeverSleep(true);
    EXPECT_FALSE(Asleep(awake));
}

}  // namespace
