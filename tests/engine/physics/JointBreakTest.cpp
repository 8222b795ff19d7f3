/*
 * Pins down when a breakable joint gives way, what its break report holds and what is left of the
 * joint afterwards. A typical test loads a joint around a known force, steps the world and then
 * drains TakeBrokenJoints. Reports wait in the world until they are taken, and taking them empties
 * the list. A test therefore reads them either through StepsUntilBroken, which keeps them in
 * breaks, or directly from the world after Run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace gr {
namespace {

constexpr float kMass = 2.0f;
// 2 kg times 9.81 gives 19.62 N, the load a hanging box puts on its joint at rest.
constexpr float kWeight = kMass * 9.81f;

class JointBreakTest : public PhysicsFixture {
protected:
    // A box hanging from the world by a fixed joint at its top face.
    JointHandle Hang(float breakForce) {
        hanging = Box({0, 0, 0}, kMass);
        JointDesc d = JointDesc::Fixed(hanging.body, {}, {0, 0.5f, 0});
        d.breakForce = breakForce;
        return world.CreateJoint(d);
    }

    // Steps until the joint breaks; the number of steps taken, or -1.
    int StepsUntilBroken(int maxSteps, const std::function<void(int)>& beforeStep = {}) {
        // The result is the zero-based index of the breaking step: a joint that gives way at once
        // yields 0, not 1.
        for (int i = 0; i < maxSteps; ++i) {
            if (beforeStep) beforeStep(i);
            world.Step(kStep);
            std::vector<JointBreakReport> broken = world.TakeBrokenJoints();
            // Taking the reports removes them from the world, so they are kept here for tests that
            // look at the force afterwards.
            breaks.insert(breaks.end(), broken.begin(), broken.end());
            if (!broken.empty()) return i;
        }
        return -1;
    }

    Body hanging;
    std::vector<JointBreakReport> breaks;
};

struct HangCase {
    float breakOverWeight;
    bool breaks;
};

class HangingJointTest : public JointBreakTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(HangingJointTest, BreaksOnlyWhenTheWeightExceedsTheBreakForce) {
    // A ratio of 0.95 gives a limit of 18.64 N, below the 19.62 N weight, so the first step breaks
    // the joint. A ratio of 1.05 gives 20.60 N, which holds for all 150 steps.
    JointHandle joint = Hang(GetParam().breakOverWeight * kWeight);
    const int brokeAt = StepsUntilBroken(150);
    if (GetParam().breaks) {
        EXPECT_EQ(brokeAt, 0);
    } else {
        EXPECT_EQ(brokeAt, -1);
        EXPECT_NEAR(world.AppliedForce(joint), kWeight, 0.02f * kWeight);
        EXPECT_NEAR(world.GetPose(hanging.body).position.y, 0.0f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(AroundTheWeight, HangingJointTest,
                         ::testing::Values(HangCase{0.95f, true}, HangCase{1.05f, false}, HangCase{0.5f, true},
                                           HangCase{INFINITY, false}));

TEST_F(JointBreakTest, RisingPullBreaksTheJointInTheStepItPassesTheBreakForce) {
    // The limit is 39.62 N. The weight plus 20 N only equals it, while step 21 loads the joint
    // with 40.62 N; the reported force must lie within 2 N above the limit.
    const float breakForce = kWeight + 20.0f;
    Hang(breakForce);
    // An extra downward pull of i newtons in step i: it first exceeds the 20 N margin in step 21.
    const int brokeAt = StepsUntilBroken(100, [&](int i) { world.AddForce(hanging.body, {0, -float(i), 0}); });
    EXPECT_NEAR(brokeAt, 21, 1);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_GT(breaks[0].force, breakForce);
    EXPECT_LT(breaks[0].force, breakForce + 2.0f);
}

// Bullet's own threshold works per axis; a diagonal pull must be judged by its full size.
TEST_F(JointBreakTest, DiagonalPullIsComparedByMagnitude) {
    world.SetGravity(glm::vec3(0.0f));
    // Each axis carries only about 5.77 N of the 10 N pull, so a per-axis check against 9 N would
    // never break the joint.
    const glm::vec3 pull = 10.0f * glm::normalize(glm::vec3(1, 1, 1));
    for (float breakForce : {9.0f, 11.0f}) {
        PhysicsWorld& w = world;
        Body b = Box({0, 0, 0});
        JointDesc d = JointDesc::Fixed(b.body, {}, {0, 0, 0});
        d.breakForce = breakForce;
        JointHandle joint = w.CreateJoint(d);
        for (int i = 0; i < 20; ++i) {
            w.AddForce(b.body, pull);
            w.Step(kStep);
        }
        // A broken joint is removed, so its handle going invalid is the sign of the break: 9 N
        // must break, 11 N must hold.
        EXPECT_EQ(w.IsValid(joint), breakForce > 10.0f) << "break force " << breakForce;
        w.DestroyBody(b.body);
    }
}

TEST_F(JointBreakTest, BrokenJointIsReportedOnceRemovedAndFreesItsBodies) {
    Ground(-3.0f);
    JointHandle joint = Hang(0.5f * kWeight);
    int userTag = 7;
    world.UserData(joint)->user = &userTag;
    world.UserData(joint)->tag = "hook";

    // Run does not take break reports, so the one from the first step is still waiting after 100
    // steps.
    Run(100);
    std::vector<JointBreakReport> broken = world.TakeBrokenJoints();

    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].joint, joint);
    EXPECT_EQ(broken[0].bodyA, hanging.body);
    // The joint hangs from the world, so the second body is an empty handle.
    EXPECT_FALSE(broken[0].bodyB);
    EXPECT_EQ(broken[0].userData.user, &userTag);
    EXPECT_EQ(broken[0].userData.tag, "hook");
    EXPECT_FALSE(world.IsValid(joint));
    EXPECT_TRUE(world.BodyJoints(hanging.body).empty());
    EXPECT_TRUE(world.TakeBrokenJoints().empty());
    // Free of the joint, the box fell onto the ground 3 m below.
    EXPECT_NEAR(world.GetPose(hanging.body).position.y, -2.5f, 0.05f);
}

// A disabled constraint would still keep its two bodies from colliding; a removed one does not.
TEST_F(JointBreakTest, BodiesOfABrokenJointCollideAgain) {
    world.SetGravity(glm::vec3(0.0f));
    Body a = Box({0, 0, 0});
    Body b = Box({1.2f, 0, 0});
    JointDesc d = JointDesc::Fixed(a.body, b.body, {0.6f, 0, 0});
    d.breakForce = 5.0f;
    world.CreateJoint(d);
    // The gap between the boxes is 0.2 m. Pushing one of two equal boxes with 100 N sends about
    // half of it through the joint, far over its 5 N limit.
    world.AddForce(a.body, {100, 0, 0});
    Run(1);
    ASSERT_EQ(world.TakeBrokenJoints().size(), 1u);

    // The push left the boxes moving, so both speeds are set anew; at 3 m/s the gap closes in
    // about four steps.
    world.SetLinearVelocity(a.body, {3, 0, 0});
    world.SetLinearVelocity(b.body, {0, 0, 0});
    Run(20);
    EXPECT_EQ(Between(a.collider, b.collider, ContactPhase::Begin).size(), 1u);
    // Touching boxes have centres 1 m apart; the 0.95 leaves room for slight penetration but not
    // for passing through.
    EXPECT_LT(world.GetPose(a.body).position.x, world.GetPose(b.body).position.x - 0.95f);
}

TEST_F(JointBreakTest, DestroyingABodyRemovesItsJointsWithoutABreakReport) {
    Body a = Box({0, 0, 0});
    Body b = Box({1, 0, 0});
    JointHandle joint = world.CreateJoint(JointDesc::Fixed(a.body, b.body, {0.5f, 0, 0}));
    EXPECT_EQ(world.JointBodies(joint), std::make_pair(a.body, b.body));
    ASSERT_EQ(world.BodyJoints(b.body).size(), 1u);

    world.DestroyBody(a.body);
    Run(3);

    EXPECT_FALSE(world.IsValid(joint));
    EXPECT_TRUE(world.BodyJoints(b.body).empty());
    EXPECT_TRUE(world.TakeBrokenJoints().empty());
}

}  // namespace
}  // namespace gr
