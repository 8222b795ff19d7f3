#include <gtest/gtest.h>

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

    // The ball's centre sits `offset` from its body's origin; it starts 2 m above the plate.
    Body Shoot(bool continuous, const glm::vec3& offset) {
        BodyDesc d;
        d.pose.position = glm::vec3(0.0f, 2.0f, 0.0f) - offset;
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

}  // namespace
}  // namespace gr
