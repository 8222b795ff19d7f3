/*
 * Tests how single bodies behave when the physics world is driven directly through handles,
 * without scene or components. Each test sets up a few boxes with the shared fixture, changes a
 * mode or applies an input, advances the world in fixed steps and reads poses, velocities or
 * recorded contacts back. The steps are 0.02 s long, so 50 of them make one second. Inputs such as
 * forces and kinematic targets go in before the step that is to use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

// Both kinds of value are needed: a check that looks only for NaN would let infinity through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using RigidBodyTest = PhysicsFixture;

// The box is held for one second and then released. Falling 2.5 m takes about 0.7 s, so the two
// seconds that follow leave time to settle.
TEST_F(RigidBodyTest, KinematicBodyHoldsThenFallsAndLandsOnceSwitchedToDynamic) {
    ColliderHandle ground = Ground();
    Body box = Box({0, 3, 0});
    world.SetKinematic(box.body, true);
    Run(50);
    EXPECT_NEAR(world.GetPose(box.body).position.y, 3.0f, 1e-4f);

    world.SetKinematic(box.body, false);
    Run(100);

    EXPECT_FALSE(world.IsKinematic(box.body));
    EXPECT_NEAR(world.GetPose(box.body).position.y, 0.5f, 0.02f);
    // One begin report means that resting on the ground is not announced again in each step.
    EXPECT_EQ(Between(box.collider, ground, ContactPhase::Begin).size(), 1u);
}

// Gravity is off, so the crate can move only through contact with the pusher.
TEST_F(RigidBodyTest, KinematicBodyMovedByPosePushesADynamicOne) {
    world.SetGravity(glm::vec3(0.0f));
    Body pusher = Box({-2, 0, 0});
    Body crate = Box({0, 0, 0});
    world.SetKinematic(pusher.body, true);
    for (int i = 1; i <= 50; ++i) {
        // The target advances 0.04 m per step, from -1.96 at i = 1 to 0 at i = 50. It is set
        // before each step, so the step sees a moving body rather than one that has jumped.
        world.MoveKinematic(pusher.body, Pose{{-2.0f + 0.04f * float(i), 0, 0}});
        Run(1);
    }
    // 2 m/s for one second: contact after 0.5 s, then the crate is carried in front of it.
    EXPECT_NEAR(world.GetPose(pusher.body).position.x, 0.0f, 1e-4f);
    // The velocity was not set by the test; it follows from the motion, 0.04 m in 0.02 s.
    EXPECT_NEAR(world.LinearVelocity(pusher.body).x, 2.0f, 1e-3f);
    // The unit boxes touch when their centres are 1 m apart. With the pusher at 0 the crate must
    // be near 1 or beyond, and 0.05 is left for overlap.
    EXPECT_GT(world.GetPose(crate.body).position.x, 0.95f);
    EXPECT_EQ(Between(pusher.collider, crate.collider, ContactPhase::Begin).size(), 1u);
}

TEST_F(RigidBodyTest, ForcesActForOneStepAndTorqueIsInBodyAxes) {
    world.SetGravity(glm::vec3(0.0f));
    Body box = Box({0, 0, 0}, 2.0f);
    // Without damping the speeds can be worked out exactly and must stay unchanged in the later
    // steps.
    world.SetDamping(box.body, 0.0f, 0.0f);
    // A quarter turn about y: the body's x axis points along world -z.
    world.SetPose(box.body, Pose{{0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))});

    world.AddForce(box.body, {10, 0, 0});
    world.AddRelativeTorque(box.body, {1, 0, 0});
    Run(1);
    // Velocities are read after the single step that used the force and torque, then compared with
    // those after five more steps without input.
    const glm::vec3 v = world.LinearVelocity(box.body);
    const glm::vec3 w = world.AngularVelocity(box.body);
    Run(5);

    // 10 N on 2 kg for 0.02 s gives 0.1 m/s along world x, although the body is turned: this force
    // is in world axes.
    EXPECT_NEAR(v.x, 10.0f / 2.0f * kStep, 1e-4f);
    EXPECT_NEAR(world.LinearVelocity(box.body).x, v.x, 1e-5f) << "force must not carry over";
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    // The inertia is 2·2/12 = 1/3, so a torque of 1 gives 0.06 rad/s, about world -z, where the
    // body's x axis points.
    EXPECT_NEAR(w.z, -1.0f / (2.0f / 6.0f) * kStep, 1e-4f);  // box inertia m·(1² + 1²)/12
    EXPECT_NEAR(world.AngularVelocity(box.body).z, w.z, 1e-4f);
}

// The ramp is tilted about a diagonal axis, so its contact pushes the box along z as well as x.
// Start spin, force and torque also try to turn or move it out of the plane.
TEST_F(RigidBodyTest, PlanarBodyStaysInThePlaneAndTurnsOnlyAboutZ) {
    ColliderDesc ramp;
    ramp.shape = ShapeDesc::Box({5, 0.5f, 5});
    ramp.localPose.rotation = glm::angleAxis(glm::radians(20.0f), glm::normalize(glm::vec3(1, 0, 1)));
    world.CreateCollider(ramp);
    Body box = Box({0, 3, 0});
    world.SetPlanar(box.body, true);
    world.SetAngularVelocity(box.body, {3, 1, 2});

    for (int i = 0; i < 150; ++i) {
        world.AddForce(box.body, {1, 0, 5});
        world.AddTorque(box.body, {2, 2, 0});
        Run(1);
        const Pose p = world.GetPose(box.body);
        // A rotation about z alone has zero x and y in its quaternion. Checking in each step, with
        // assertions that stop the test, names the first step that breaks the rule.
        ASSERT_NEAR(p.position.z, 0.0f, 1e-4f) << "step " << i;
        ASSERT_NEAR(p.rotation.x, 0.0f, 1e-4f) << "step " << i;
        ASSERT_NEAR(p.rotation.y, 0.0f, 1e-4f) << "step " << i;
    }
    EXPECT_NEAR(world.AngularVelocity(box.body).x, 0.0f, 1e-4f);
    EXPECT_LT(world.GetPose(box.body).position.y, 2.5f) << "it still fell onto the ramp";
}

// Three bodies cover the cases: one falls past the plane, one is kinematic, and one is held up by
// a joint to the world. Only the first may be reported.
TEST_F(RigidBodyTest, BodyBelowTheKillPlaneIsReportedOnceAndLeavesTheSimulation) {
    world.SetKillPlaneY(-5.0f);
    Body faller = Box({0, 0, 0});
    Body holder = Box({3, 0, 0});
    world.SetKinematic(holder.body, true);
    Body hanging = Box({6, 0, 0});
    JointHandle rope = world.CreateJoint(JointDesc::Fixed(hanging.body, {}, {6, 0.5f, 0}));

    std::vector<BodyHandle> fallen;
    for (int i = 0; i < 100; ++i) {
        Run(1);
        // The list is fetched after each step and gathered, so a second report of the same body
        // would show up as an extra entry.
        for (BodyHandle h : world.TakeFallenBodies()) fallen.push_back(h);
    }

    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_EQ(fallen[0], faller.body);
    EXPECT_FALSE(world.IsBodyEnabled(faller.body));
    // Leaving the simulation disables the body but does not destroy it, so its handle works and
    // its last pose can still be read.
    EXPECT_TRUE(world.IsValid(faller.body));
    const float restY = world.GetPose(faller.body).position.y;
    EXPECT_LT(restY, -5.0f);
    // After 5 m of fall the body moves at about 9.9 m/s, or 0.2 m per step, so it passes the plane
    // by only a little before it stops.
    EXPECT_GT(restY, -5.5f) << "removed in the step it crossed";
    EXPECT_TRUE(world.IsBodyEnabled(holder.body));
    EXPECT_TRUE(world.IsValid(rope));
}

TEST_F(RigidBodyTest, DisabledBodyRestsWithItsJointsAndComesBack) {
    Ground();
    Body box = Box({0, 2, 0});
    world.SetBodyEnabled(box.body, false);
    Run(20);
    EXPECT_NEAR(world.GetPose(box.body).position.y, 2.0f, 1e-5f);
    EXPECT_TRUE(contacts.empty());

    world.SetBodyEnabled(box.body, true);
    Run(60);
    EXPECT_NEAR(world.GetPose(box.body).position.y, 0.5f, 0.02f);
}

// In 0.6 s the box falls about 1.8 m from a height of 1. Had the ground stopped it, its centre
// would be at 0.5, not below 0.
TEST_F(RigidBodyTest, DisabledColliderLetsTheBodyThrough) {
    ColliderHandle ground = Ground();
    Body box = Box({0, 1, 0});
    world.SetColliderEnabled(box.collider, false);
    Run(30);
    EXPECT_LT(world.GetPose(box.body).position.y, 0.0f);
    EXPECT_TRUE(Between(box.collider, ground, ContactPhase::Begin).empty());
}

// The box coasts at 1 m/s while bad values are sent in. They must leave its motion untouched, and
// repeated ones must not flood the log.
TEST_F(RigidBodyTest, NonFiniteInputIsIgnoredAndLoggedOncePerKind) {
    world.SetGravity(glm::vec3(0.0f));
    Body box = Box({0, 0, 0});
    world.SetLinearVelocity(box.body, {1, 0, 0});
    // Capturing starts after the valid setup, so the lines counted below come from the bad calls
    // and the steps.
    ScopedLogCapture log;

    for (int i = 0; i < 3; ++i) {
        world.AddForce(box.body, {kNaN, 0, 0});
        world.AddForce(box.body, {0, kInf, 0});
        world.AddRelativeTorque(box.body, {0, 0, kNaN});
        world.SetLinearVelocity(box.body, {kNaN, 0, 0});
        world.SetAngularVelocity(box.body, {0, -kInf, 0});
        world.SetPose(box.body, Pose{{kNaN, 0, 0}});
        world.SetPose(box.body, Pose{{0, 0, 0}, glm::quat(kNaN, 0, 0, 0)});
        Run(1);
    }

    const Pose p = world.GetPose(box.body);
    EXPECT_NEAR(p.position.x, 3 * kStep, 1e-5f);
    EXPECT_EQ(world.LinearVelocity(box.body), glm::vec3(1, 0, 0));
    EXPECT_EQ(world.AngularVelocity(box.body), glm::vec3(0.0f));
    // Three rounds of seven bad calls yield four lines: NaN and infinite forces share one kind, as
    // do linear and angular velocity, and position and rotation.
    ASSERT_EQ(log.Sink().Lines().size(), 4u);  // force, torque, velocity, pose
    EXPECT_TRUE(log.Contains("force"));
    EXPECT_TRUE(log.Contains("torque"));
    EXPECT_TRUE(log.Contains("velocity"));
    EXPECT_TRUE(log.Contains("pose"));
}

TEST_F(RigidBodyTest, StaleHandlesDoNothingAndNeverReachANewBodyInTheSameSlot) {
    Body first = Box({0, 0, 0});
    world.DestroyBody(first.body);
    Body second = Box({5, 0, 0});
    // The test means something only if the new body took over the old index; otherwise the stale
    // handle would point at an unused slot.
    ASSERT_EQ(second.body.index, first.body.index);

    world.SetPose(first.body, Pose{{9, 9, 9}});
    world.AddForce(first.body, {1000, 0, 0});
    world.DestroyCollider(first.collider);

    EXPECT_FALSE(world.IsValid(first.body));
    EXPECT_FALSE(world.IsValid(first.collider));
    EXPECT_TRUE(world.IsValid(second.collider));
    EXPECT_EQ(world.GetPose(second.body).position, glm::vec3(5, 0, 0));
    EXPECT_EQ(world.UserData(first.body), nullptr);
}

// Both boxes start at their resting height and 3 m apart, so neither falls or touches the other,
// and the flag is the only thing that differs.
TEST_F(RigidBodyTest, NeverSleepKeepsARestingBodyAwake) {
    Ground();
    Body sleeper = Box({0, 0.5f, 0});
    Body awake = Box({3, 0.5f, 0});
    world.SetNeverSleep(awake.body, true);
    Run(200);
    EXPECT_TRUE(world.IsSleeping(sleeper.body));
    EXPECT_FALSE(world.IsSleeping(awake.body));
}

}  // namespace
}  // namespace gr
