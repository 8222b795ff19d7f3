/*
 * Checks when a trigger reports a collider entering it, and that it reports without pushing. The
 * fixture turns gravity off, makes box-shaped zones and counts the reports for one pair of trigger
 * and collider. Reports pile up over the steps of a test, so a later count includes the earlier
 * ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace gr {
namespace {

class TriggerTest : public PhysicsFixture {
protected:
    void SetUp() override { world.SetGravity(glm::vec3(0.0f)); }

    // The box is given by its half extents. No body is passed, so the zone stays where it is and
    // its reports carry an empty trigger body.
    ColliderHandle Zone(const glm::vec3& at, const glm::vec3& half) {
        ColliderDesc d = Solid(ShapeDesc::Box(half), at);
        d.trigger = true;
        return world.CreateCollider(d);
    }

    std::size_t EntersOf(ColliderHandle trigger, ColliderHandle other) const {
        return std::size_t(std::count_if(triggers.begin(), triggers.end(), [&](const TriggerReport& r) {
            return r.trigger == trigger && r.other == other;
        }));
    }
};

// The zone spans x = 4 to 6. In two seconds the body travels from 0 to 10, which takes the rear
// sphere, ending at 9.5, clear of it as well.
TEST_F(TriggerTest, EachColliderOfABodyPassingThroughEntersOnceAndIsNotPushed) {
    ColliderHandle zone = Zone({5, 0, 0}, {1, 2, 2});
    BodyDesc bd;
    bd.linearVelocity = {5, 0, 0};
    BodyHandle train = world.CreateBody(bd);
    ColliderHandle front = world.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.4f)), {0.5f, 0, 0}), train);
    ColliderHandle back = world.CreateCollider(Solid(ShapeDesc::Sphere(0.4f), {-0.5f, 0, 0}), train);

    Run(100);  // 10 m: through the zone and out again

    EXPECT_EQ(EntersOf(zone, front), 1u);
    EXPECT_EQ(EntersOf(zone, back), 1u);
    // The total equals the two entries, so leaving the zone adds no report to this list.
    EXPECT_EQ(triggers.size(), 2u);
    for (const TriggerReport& r : triggers) {
        EXPECT_EQ(r.otherBody, train);
        EXPECT_FALSE(r.triggerBody);
    }
    EXPECT_TRUE(contacts.empty()) << "a trigger makes no contacts";
    EXPECT_NEAR(world.LinearVelocity(train).x, 5.0f, 1e-4f);

    // Back through: having left, each enters again.
    world.SetLinearVelocity(train, {-5, 0, 0});
    Run(100);
    EXPECT_EQ(EntersOf(zone, front), 2u);
    EXPECT_EQ(EntersOf(zone, back), 2u);
}

// The zone spans y = 0 to 2 and the box rests inside it at 0.5. Falling asleep there must not
// count as leaving and entering again.
TEST_F(TriggerTest, ColliderRestingInsideEntersOnlyOnce) {
    world.SetGravity({0, -9.81f, 0});
    Ground();
    ColliderHandle zone = Zone({0, 1, 0}, {2, 1, 2});
    Body box = Box({0, 0.5f, 0});
    Run(300);  // long enough for the box to fall asleep inside
    EXPECT_TRUE(world.IsSleeping(box.body));
    EXPECT_EQ(EntersOf(zone, box.collider), 1u);
}

TEST_F(TriggerTest, TriggerOnABodyFollowsItAndIgnoresItsOwnColliders) {
    ColliderDesc wall = Solid(ShapeDesc::Box({0.5f, 3, 3}), {6, 0, 0});
    ColliderHandle wallCollider = world.CreateCollider(wall);
    Body car = Box({0, 0, 0});
    ColliderDesc sensor = Solid(ShapeDesc::Sphere(1.0f), {1.5f, 0, 0});  // reaches 2.5 m ahead
    sensor.trigger = true;
    ColliderHandle sensorCollider = world.CreateCollider(sensor, car.body);
    world.SetLinearVelocity(car.body, {4, 0, 0});

    // The wall face is at 5.5: the sensor reaches it when the car is at 3, the car body at 5.
    int enteredAtStep = -1;
    // The car moves 0.08 m per step and reaches 3 after about 38. Fifty steps take it only to 4,
    // so its own box does not hit the wall even if no report comes.
    for (int i = 0; i < 50 && enteredAtStep < 0; ++i) {
        Run(1);
        if (EntersOf(sensorCollider, wallCollider) > 0) enteredAtStep = i;
    }

    // This must stop the test on failure: reading the front of an empty list below would be
    // undefined.
    ASSERT_GE(enteredAtStep, 0);
    EXPECT_NEAR(world.GetPose(car.body).position.x, 3.0f, 0.2f);
    // The sphere starts 0.5 ahead of the car's centre, right at the front face of the car's own
    // box, so this pair is touching throughout.
    EXPECT_EQ(EntersOf(sensorCollider, car.collider), 0u);
    EXPECT_EQ(triggers.front().triggerBody, car.body);
    EXPECT_TRUE(world.IsTrigger(sensorCollider));
    EXPECT_EQ(world.ColliderBody(sensorCollider), car.body);
}

}  // namespace
}  // namespace gr
