/*
 * Checks how joints move, hold and limit bodies: hinge motors, springs, fixed joints, cone and
 * hinge limits, and descriptions that must be refused. Each test builds bodies, joins them through
 * a JointDesc, steps the world for a known time and compares pose or speed with a value worked out
 * by hand. Where cases must not affect each other, they either get their own PhysicsWorld or
 * destroy their bodies before the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtx/quaternion.hpp>

#include "PhysicsFixture.h"

namespace gr {
namespace {

using JointTest = PhysicsFixture;

TEST_F(JointTest, HingeMotorTurnsTheBodyAtItsTargetSpeedAboutTheAxis) {
    world.SetGravity(glm::vec3(0.0f));
    Body wheel = Make({0, 0, 0}, 1.0f, ShapeDesc::Cylinder(0.5f, 0.3f, Axis::Z));
    JointDesc d = JointDesc::Hinge(wheel.body, {}, {0, 0, 0}, {0, 0, 1});
    d.motor = true;
    d.motorTargetVelocity = 3.0f;
    d.motorMaxTorque = 50.0f;
    JointHandle hinge = world.CreateJoint(d);

    // The first ten steps let the motor get up to speed, so the angle measured next covers steady
    // turning only.
    Run(10);
    const float angleBefore = world.HingeAngle(hinge);
    Run(10);

    // Only the size of the speed is compared here; the direction is covered by the hinge angle,
    // which must grow by 3 rad/s times 0.2 s, or 0.6 rad.
    EXPECT_NEAR(std::abs(world.AngularVelocity(wheel.body).z), 3.0f, 0.05f);
    EXPECT_NEAR(world.AngularVelocity(wheel.body).x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.HingeAngle(hinge) - angleBefore, 3.0f * 10 * kStep, 0.02f);
    EXPECT_NEAR(glm::length(world.GetPose(wheel.body).position), 0.0f, 1e-3f);

    world.SetHingeMotor(hinge, true, -3.0f, 50.0f);
    Run(10);
    // Before the reversal the angle stood about 0.6 rad past angleBefore. Ten steps of turning
    // back must bring it at least 0.1 rad below that.
    EXPECT_LT(world.HingeAngle(hinge), angleBefore + 3.0f * 10 * kStep - 0.1f);
}

TEST_F(JointTest, WeakHingeMotorCannotHoldAgainstALargerTorque) {
    world.SetGravity(glm::vec3(0.0f));
    Body arm = Box({0, 0, 0});
    JointDesc d = JointDesc::Hinge(arm.body, {}, {0, 0, 0}, {0, 0, 1});
    d.motor = true;
    d.motorMaxTorque = 1.0f;  // holding still with at most 1 N·m
    world.CreateJoint(d);
    for (int i = 0; i < 20; ++i) {
        // The torque is added anew before each single step, so the motor works against a steady
        // load: 0.5 N·m is within its 1 N·m and the arm stays still.
        world.AddTorque(arm.body, {0, 0, 0.5f});
        Run(1);
    }
    EXPECT_NEAR(world.AngularVelocity(arm.body).z, 0.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) {
        // Of 3 N·m the motor cancels at most 1. The remaining 2 on a 1 kg unit cube (inertia 1/6)
        // give about 12 rad/s², or nearly 5 rad/s after 0.4 s, so 0.5 is an easy bound.
        world.AddTorque(arm.body, {0, 0, 3.0f});
        Run(1);
    }
    EXPECT_GT(world.AngularVelocity(arm.body).z, 0.5f);
}

// A wheel mount on a vertical spring settles where the spring carries the weight: x = m·g / k.
TEST_F(JointTest, SpringJointSettlesAtItsStaticDeflectionWithinLimits) {
    struct Case {
        float stiffness;
        float lower;
        float expected;
    };
    // The first spring sinks 19.62 / 400, about 0.049 m, well inside its range. The second would
    // sink 0.196 m but meets its lower limit at 0.1 m and rests there.
    for (const Case& c : {Case{400.0f, -1.0f, -2.0f * 9.81f / 400.0f}, Case{100.0f, -0.1f, -0.1f}}) {
        PhysicsWorld w;
        BodyDesc bd;
        bd.mass = 2.0f;
        BodyHandle mount = w.CreateBody(bd);
        w.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.2f))), mount);
        JointDesc spring = JointDesc::Spring(mount, {}, {0, 0, 0}, glm::identity<glm::quat>(), 1, c.lower, 1.0f,
                                             c.stiffness, 20.0f);
        w.CreateJoint(spring);
        // Five simulated seconds give the oscillation time to die out before the position is read.
        for (int i = 0; i < 250; ++i) w.Step(kStep);
        const Pose p = w.GetPose(mount);
        EXPECT_NEAR(p.position.y, c.expected, 0.005f) << "stiffness " << c.stiffness;
        EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
    }
}

// Fixed joints use a stronger error reduction than Bullet's default: a short cantilever sags a
// quarter as much (long ones sag a lot either way with an iterative solver).
TEST_F(JointTest, FixedJointCantileverSagsLittle) {
    // Builds three unit cubes in a row along x, each fixed to the one before at their shared face,
    // and returns how far the last centre has dropped, as a positive number.
    auto tipSag = [](std::optional<float> stopErp) {
        PhysicsWorld w;
        // Starts as an empty handle, so the first cube is fixed to the world and the later ones to
        // their neighbour.
        BodyHandle previous;
        for (int i = 0; i < 3; ++i) {
            BodyDesc bd;
            bd.pose.position = {float(i), 0, 0};
            BodyHandle b = w.CreateBody(bd);
            w.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.5f))), b);
            JointDesc d = JointDesc::Fixed(b, previous, {float(i) - 0.5f, 0, 0});
            d.stopErp = stopErp;
            w.CreateJoint(d);
            previous = b;
        }
        for (int i = 0; i < 100; ++i) w.Step(kStep);
        return -w.GetPose(previous).position.y;
    };
    const float sag = tipSag(std::nullopt);
    EXPECT_LT(sag, 0.05f);
    // 0.2 is Bullet's usual error reduction. The bound asks for half the sag rather than a
    // quarter, which leaves room for solver differences.
    EXPECT_LT(sag, 0.5f * tipSag(0.2f));
}

TEST_F(JointTest, JoinedBodiesDoNotCollideUnlessAsked) {
    world.SetGravity(glm::vec3(0.0f));
    for (bool collide : {false, true}) {
        // Contacts pile up over runs, so the reports of the first pair must go before the second
        // is counted.
        contacts.clear();
        Body a = Box({0, 0, 0});
        Body b = Box({0.95f, 0, 0});  // overlapping by 5 cm
        JointDesc d = JointDesc::Fixed(a.body, b.body, {0.5f, 0, 0});
        d.collideConnected = collide;
        world.CreateJoint(d);
        Run(3);
        EXPECT_EQ(Between(a.collider, b.collider, ContactPhase::Begin).size(), collide ? 1u : 0u);
        // Both cases build at the same place; a pair left behind would overlap the next one.
        world.DestroyBody(a.body);
        world.DestroyBody(b.body);
    }
}

TEST_F(JointTest, JointRestsWhileABodyIsOutOfTheSimulation) {
    Body top = Box({0, 0, 0});
    world.SetKinematic(top.body, true);
    Body hanging = Box({0, -1, 0});
    JointHandle joint = world.CreateJoint(JointDesc::Fixed(hanging.body, top.body, {0, -0.5f, 0}));

    world.SetBodyEnabled(top.body, false);
    // Half a second of free fall is about 1.2 m, which takes the box from -1 to roughly -2.2.
    Run(25);
    EXPECT_LT(world.GetPose(hanging.body).position.y, -1.5f) << "nothing holds it while its partner is away";
    EXPECT_TRUE(world.IsValid(joint));

    world.SetBodyEnabled(top.body, true);
    // The box has fallen away and gathered speed. Putting it back at rest before the next step
    // lets the joint take hold without a large error to correct.
    world.SetPose(hanging.body, Pose{{0, -1, 0}});
    world.SetLinearVelocity(hanging.body, glm::vec3(0.0f));
    Run(25);
    EXPECT_NEAR(world.GetPose(hanging.body).position.y, -1.0f, 0.01f);
}

TEST_F(JointTest, RefusesAJointWithoutTwoDistinctBodies) {
    Body a = Box({0, 0, 0});
    // A refused joint comes back as an empty handle. Refused here are the same body on both sides,
    // an empty first body (the world may only be the second) and a hinge with a zero axis.
    EXPECT_FALSE(world.CreateJoint(JointDesc::Fixed(a.body, a.body, {0, 0, 0})));
    EXPECT_FALSE(world.CreateJoint(JointDesc::Fixed({}, a.body, {0, 0, 0})));
    EXPECT_FALSE(world.CreateJoint(JointDesc::Hinge(a.body, {}, {0, 0, 0}, glm::vec3(0.0f))));
}

// A limb hanging from a shoulder, blown sideways (gravity along x): it swings out to the joint's
// limit and no further, and a twist about its length stops at the twist limit.
TEST_F(JointTest, LimbSwingsAndTwistsOnlyWithinItsLimits) {
    struct Case {
        const char* name;
        float limitDegrees;
    };
    for (const Case& c : {Case{"cone", 30.0f}, Case{"hinge", 50.0f}}) {
        SCOPED_TRACE(c.name);
        PhysicsWorld w;
        // With gravity off, nothing pulls the limb back down; without a limit the sideways push
        // would swing it towards 90 degrees.
        w.SetGravity({0, 0, 0});
        BodyDesc bd;
        bd.pose.position = {0, -0.5f, 0};
        BodyHandle arm = w.CreateBody(bd);
        w.CreateCollider(Solid(ShapeDesc::Box({0.1f, 0.5f, 0.1f})), arm);
        const float limit = glm::radians(c.limitDegrees);
        JointDesc d = std::string(c.name) == "cone"
                          ? JointDesc::ConeTwist(arm, {}, {0, 0, 0}, {0, -1, 0}, limit, limit, glm::radians(20.0f))
                          : JointDesc::Hinge(arm, {}, {0, 0, 0}, {0, 0, 1});
        d.limit = true;
        d.lowerAngle = -limit;
        d.upperAngle = limit;
        ASSERT_TRUE(w.CreateJoint(d));
        for (int i = 0; i < 150; ++i) {
            // The push acts at the limb's centre, half a metre from the shoulder, and is read from
            // the current pose because that centre moves as the limb swings.
            w.AddForceAtPosition(arm, {20, 0, 0}, w.GetPose(arm).position);
            // Only the cone joint can twist about the limb's length, so only that case gets the
            // extra torque.
            if (std::string(c.name) == "cone") w.AddTorque(arm, {0, 2, 0});
            w.Step(kStep);
        }
        const Pose p = w.GetPose(arm);
        const glm::vec3 down = p.rotation * glm::vec3(0, -1, 0);
        // The angle between the limb and straight down. The clamp keeps rounding just past 1 from
        // turning acos into NaN.
        const float swing = std::acos(glm::clamp(-down.y, -1.0f, 1.0f));
        EXPECT_NEAR(swing, limit, glm::radians(3.0f)) << "swung out to the limit and stopped";
        EXPECT_NEAR(glm::length(p.position), 0.5f, 0.01f) << "stays on its shoulder";
        if (std::string(c.name) == "cone") {
            // Twist: how far the limb turned about its own length. The joint limits it as one of three
            // Euler angles, which differs from this swing-free measure by a few degrees when swung out.
            const glm::quat swingOnly = glm::rotation(glm::vec3(0, -1, 0), down);
            // Removing the shortest swing from the full rotation leaves the turn about the limb's
            // own length. The absolute value of w is used next because a quaternion and its
            // negative are the same rotation.
            const glm::quat twist = glm::inverse(swingOnly) * p.rotation;
            EXPECT_NEAR(2.0f * std::acos(glm::clamp(std::abs(twist.w), 0.0f, 1.0f)), glm::radians(20.0f), glm::radians(5.0f));
        }
    }
}

}  // namespace
}  // namespace gr
