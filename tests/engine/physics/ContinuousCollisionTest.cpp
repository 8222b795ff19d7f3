#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

namespace gr {
namespace {

// A thin static plate and a small body shot at it far faster than its own size per step: swept,
// it stops at the plate; unswept, it tunnels. A body whose collider leads its origin (a compound,
// like a fan's box under its mount) is swept from the collider's centre, not from the origin,
// which would meet the plate only after the collider had passed it. The hit is reported.
class ContinuousCollisionTest : public PhysicsFixture {
protected:
    void SetUp() override {
        world.SetGravity(glm::vec3(0.0f));
        ColliderDesc plate;
        plate.shape = ShapeDesc::Box({2.0f, 0.02f, 2.0f});
        plateCollider = world.CreateCollider(plate);
    }

    // The ball's centre sits `offset` from its body's origin; it starts at `from`, 2 m above the plate.
    Body Shoot(bool continuous, const glm::vec3& offset, const glm::vec3& from = {0.0f, 2.0f, 0.0f}) {
        BodyDesc d;
        d.pose.position = from - offset;
        d.linearVelocity = {0.0f, -40.0f, 0.0f};
        d.continuous = continuous;
        Body b;
        b.body = world.CreateBody(d);
        b.collider = world.CreateCollider(Solid(ShapeDesc::Sphere(0.05f), offset), b.body);
        return b;
    }

    ColliderHandle plateCollider;
};

TEST_F(ContinuousCollisionTest, ASweptBodyStopsAtAThinPlateAnUnsweptOneTunnels) {
    struct Case {
        const char* what;
        bool continuous;
        glm::vec3 offset;
    };
    const Case cases[] = {{"swept", true, {0, 0, 0}},
                          {"swept, collider below the origin", true, {0, -0.3f, 0}},
                          {"unswept", false, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contacts.clear();
        const Body ball = Shoot(c.continuous, c.offset);
        Run(10);
        const float centre = world.GetPose(ball.body).position.y + c.offset.y;
        if (c.continuous) {
            EXPECT_GT(centre, 0.0f);
            EXPECT_LT(centre, 0.2f);
            EXPECT_FALSE(Between(ball.collider, plateCollider, ContactPhase::Begin).empty());
        } else {
            EXPECT_LT(centre, -1.0f);
        }
        world.DestroyBody(ball.body);
    }
}

// The broadphase keeps what has not moved for a while apart from what moves; the sweep must find
// a plate in either place: resting, just made, just moved by code, or a kinematic body's. Each
// plate lies 10 m from the others and the ball starts 0.5 m above it, so it would pass it within
// the first step.
TEST_F(ContinuousCollisionTest, ASweptBodyStopsAtAPlateJustMadeJustMovedOrKinematic) {
    ColliderDesc plate;
    plate.shape = ShapeDesc::Box({2.0f, 0.02f, 2.0f});
    auto at = [](float x) { return Pose{{x, 0.0f, 0.0f}, glm::identity<glm::quat>()}; };
    plate.localPose = at(10.0f);
    const ColliderHandle resting = world.CreateCollider(plate);
    plate.localPose = at(20.0f);
    const ColliderHandle moved = world.CreateCollider(plate);
    BodyDesc mover;
    mover.kinematic = true;
    mover.pose = at(30.0f);
    const BodyHandle kinematicBody = world.CreateBody(mover);
    plate.localPose = Pose{};
    const ColliderHandle kinematic = world.CreateCollider(plate, kinematicBody);
    Run(5);  // long enough for the broadphase to take the plates as resting

    struct Case {
        const char* what;
        float x;
        std::function<ColliderHandle()> ready;  // run just before the shot
    };
    const Case cases[] = {
        {"resting", 10.0f, [&] { return resting; }},
        {"moved by code", 21.0f,
         [&] {
             world.SetColliderLocalPose(moved, at(21.0f));
             return moved;
         }},
        {"kinematic", 30.0f, [&] { return kinematic; }},
        {"just made", 40.0f,
         [&] {
             plate.localPose = at(40.0f);
             return world.CreateCollider(plate);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        contacts.clear();
        const ColliderHandle target = c.ready();
        const Body ball = Shoot(true, glm::vec3(0.0f), {c.x, 0.5f, 0.0f});
        Run(3);
        const float y = world.GetPose(ball.body).position.y;
        EXPECT_GT(y, 0.0f);
        EXPECT_LT(y, 0.2f);
        EXPECT_FALSE(Between(ball.collider, target, ContactPhase::Begin).empty());
        world.DestroyBody(ball.body);
        Run(5);
    }
}

}  // namespace
}  // namespace gr
