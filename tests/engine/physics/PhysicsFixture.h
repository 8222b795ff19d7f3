/*
 * Gives physics tests a world of their own, short builders for bodies and colliders, and a
 * stepping loop that records events. The builders all end in Make, which creates the body first
 * because the collider attaches to its handle. Run copies the reports after every step, and
 * Between searches that record.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace gr {

// A real Bullet world stepped at the game's fixed step, with helpers that build the usual bodies.
class PhysicsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    struct Body {
        BodyHandle body;
        ColliderHandle collider;
    };

    // A static slab whose top face is at height y.
    ColliderHandle Ground(float y = 0.0f) {
        ColliderDesc d;
        // Box sizes are half extents, so the slab is 1 m thick and its centre lies half a metre
        // below y. Without a body handle it stays static.
        d.shape = ShapeDesc::Box({50.0f, 0.5f, 50.0f});
        d.localPose.position = {0.0f, y - 0.5f, 0.0f};
        return world.CreateCollider(d);
    }

    Body Box(const glm::vec3& at, float mass = 1.0f, const glm::vec3& half = glm::vec3(0.5f)) {
        return Make(at, mass, ShapeDesc::Box(half));
    }

    Body Ball(const glm::vec3& at, float mass = 1.0f, float radius = 0.5f) {
        return Make(at, mass, ShapeDesc::Sphere(radius));
    }

    static ColliderDesc Solid(const ShapeDesc& shape, const glm::vec3& at = glm::vec3(0.0f)) {
        ColliderDesc cd;
        cd.shape = shape;
        cd.localPose.position = at;
        return cd;
    }

    Body Make(const glm::vec3& at, float mass, const ShapeDesc& shape) {
        BodyDesc bd;
        bd.pose.position = at;
        bd.mass = mass;
        Body b;
        b.body = world.CreateBody(bd);
        b.collider = world.CreateCollider(Solid(shape), b.body);
        return b;
    }

    // Steps n times; keeps every contact report (copied) and every trigger report.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step(kStep);
            // The record grows over successive runs; a test that repeats a scenario must clear it
            // first.
            contacts.insert(contacts.end(), world.Contacts().begin(), world.Contacts().end());
            triggers.insert(triggers.end(), world.Triggers().begin(), world.Triggers().end());
        }
    }

    std::vector<ContactReport> Between(ColliderHandle a, ColliderHandle b, ContactPhase phase) const {
        std::vector<ContactReport> out;
        for (const ContactReport& r : contacts) {
            // A report may name the pair in either order, so both are matched.
            const bool pair = (r.colliderA == a && r.colliderB == b) || (r.colliderA == b && r.colliderB == a);
            if (pair && r.phase == phase) out.push_back(r);
        }
        return out;
    }

    PhysicsWorld world;
    std::vector<ContactReport> contacts;
    std::vector<TriggerReport> triggers;
};

}  // namespace gr
