/*
 * Checks the contact reports the physics world produces: which colliders they name, their phase,
 * and the impulse and approach velocity they carry. Gravity is off by default so that collisions
 * follow from the set velocities alone, and the resting test turns it back on. Bodies are placed,
 * the fixture runs the world and gathers reports in contacts, and Between picks out those for one
 * pair and phase. A report may name the pair in either order, so signed values are turned round
 * before they are compared.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace gr {
namespace {

class ContactReportTest : public PhysicsFixture {
protected:
    void SetUp() override { world.SetGravity(glm::vec3(0.0f)); }
};

struct HeadOnCase {
    const char* name;
    ShapeDesc shape;
};

// GoogleTest finds this by argument type and uses it to print the parameter by name instead of as
// raw bytes.
void PrintTo(const HeadOnCase& c, std::ostream* os) { *os << c.name; }

class HeadOnTest : public ContactReportTest, public ::testing::WithParamInterface<HeadOnCase> {};

// 1 kg at 10 m/s into 1 kg at rest, no restitution: each takes 5 N·s and both go on at 5 m/s.
TEST_P(HeadOnTest, ReportsOneBeginWithImpactImpulseAndSpeed) {
    // With half-width 0.5, a's front is at -0.95 and b's near face at -0.5. The 0.45 m gap closes
    // in 0.045 s, well apart from the start of the run.
    Body a = Make({-1.45f, 0, 0}, 1.0f, GetParam().shape);
    Body b = Make({0.0f, 0, 0}, 1.0f, GetParam().shape);
    world.SetLinearVelocity(a.body, {10.0f, 0, 0});

    Run(25);

    auto begins = Between(a.collider, b.collider, ContactPhase::Begin);
    ASSERT_EQ(begins.size(), 1u);
    const ContactReport& hit = begins[0];
    const float sign = hit.colliderA == a.collider ? 1.0f : -1.0f;  // A minus B, as ordered in the report
    EXPECT_NEAR(glm::length(hit.impulse), 5.0f, 0.25f);
    EXPECT_NEAR(hit.impulse.x * sign, -5.0f, 0.25f);  // the moving body was pushed back
    // The reported velocity is the one before the impact was resolved; afterwards both bodies move
    // at 5 m/s and the difference would be near zero.
    EXPECT_NEAR(hit.relativeVelocity.x * sign, 10.0f, 0.01f);
    EXPECT_NEAR(glm::length(hit.relativeVelocity), 10.0f, 0.01f);
    // Without a point the loop below would check nothing and still pass.
    ASSERT_FALSE(hit.points.empty());
    for (const ContactPointInfo& p : hit.points) {
        // Only the axis of the normal is checked, because its direction is not what this test is
        // about.
        EXPECT_NEAR(std::abs(p.normal.x), 1.0f, 1e-3f);
        EXPECT_NEAR(p.position.x, -0.5f, 0.2f);  // between the two bodies, on b's face
    }
    EXPECT_NEAR(world.LinearVelocity(b.body).x, 5.0f, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HeadOnTest,
                         ::testing::Values(HeadOnCase{"Sphere", ShapeDesc::Sphere(0.5f)},
                                           HeadOnCase{"Box", ShapeDesc::Box(glm::vec3(0.5f))}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactReportTest, RestingContactContinuesUntilPartedThenBeginsAgain) {
    world.SetGravity({0, -9.81f, 0});
    ColliderHandle ground = Ground();
    // Starts 0.1 m above its resting height, so the contact begins during the run and not with the
    // first placement.
    Body box = Box({0, 0.6f, 0});

    Run(50);
    EXPECT_EQ(Between(box.collider, ground, ContactPhase::Begin).size(), 1u);
    // Of 50 steps one is the Begin, which leaves at most 9 for the short fall before contact.
    EXPECT_GE(Between(box.collider, ground, ContactPhase::Continue).size(), 40u);
    // Resting weight: the ground pushes up with m·g·dt per step.
    const ContactReport& last = contacts.back();
    // This is the impulse of a single step, not a sum over the whole contact. For 1 kg it is 9.81
    // times the step length.
    EXPECT_NEAR(glm::length(last.impulse), 9.81f * kStep, 0.02f);

    world.SetPose(box.body, Pose{{0, 5.0f, 0}});
    // Drops the reports gathered so far, so every count below concerns the time after the jump.
    // The list is not cleared again before the landing.
    contacts.clear();
    Run(5);
    EXPECT_TRUE(Between(box.collider, ground, ContactPhase::Continue).empty());

    Run(100);
    EXPECT_EQ(Between(box.collider, ground, ContactPhase::Begin).size(), 1u);
    const ContactReport landing = Between(box.collider, ground, ContactPhase::Begin)[0];
    // Dropped from 4.5 m above rest: about sqrt(2·g·4.5) = 9.4 m/s at impact.
    EXPECT_NEAR(glm::length(landing.relativeVelocity), 9.4f, 0.4f);
    // The velocity is A minus B, so it is negated when the box is B. Falling then always reads as
    // negative.
    const float boxDown = landing.bodyA == box.body ? landing.relativeVelocity.y : -landing.relativeVelocity.y;
    EXPECT_LT(boxDown, -9.0f);
}

TEST_F(ContactReportTest, CompoundBodyReportsTheChildColliderThatTouched) {
    ColliderDesc wall;
    wall.shape = ShapeDesc::Box({0.5f, 5, 5});
    wall.localPose.position = {5, 0, 0};
    // Created without a body, so the wall is fixed in the world. Its near face is at x = 4.5.
    ColliderHandle wallCollider = world.CreateCollider(wall);

    BodyDesc bd;
    bd.linearVelocity = {5, 0, 0};
    BodyHandle dumbbell = world.CreateBody(bd);
    ColliderDesc left;
    left.shape = ShapeDesc::Sphere(0.4f);
    left.localPose.position = {-1, 0, 0};
    ColliderDesc right = left;
    right.localPose.position = {1, 0, 0};
    ColliderHandle leftCollider = world.CreateCollider(left, dumbbell);
    // The right sphere leads: its front is at 1.4, so it meets the wall after 3.1 m, or about 0.62
    // s at 5 m/s. The left one trails 2 m behind.
    ColliderHandle rightCollider = world.CreateCollider(right, dumbbell);

    Run(40);

    EXPECT_EQ(Between(rightCollider, wallCollider, ContactPhase::Begin).size(), 1u);
    EXPECT_TRUE(Between(leftCollider, wallCollider, ContactPhase::Begin).empty());
    for (const ContactReport& r : contacts) {
        const ColliderHandle other = r.colliderA == wallCollider ? r.colliderB : r.colliderA;
        EXPECT_EQ(other, rightCollider);
        // A report names the child collider that touched, but the body is the compound they share.
        EXPECT_EQ(r.colliderA == wallCollider ? r.bodyB : r.bodyA, dumbbell);
    }
}

TEST_F(ContactReportTest, TwoCompoundBodiesReportTheirTouchingChildren) {
    // The two ends have different shapes, so a mix-up of children would pair the wrong ones. The
    // sphere at a's right end meets the box at b's left end.
    auto dumbbell = [&](float x, float vx, ColliderHandle& leftOut, ColliderHandle& rightOut) {
        BodyDesc bd;
        bd.pose.position = {x, 0, 0};
        bd.linearVelocity = {vx, 0, 0};
        BodyHandle b = world.CreateBody(bd);
        leftOut = world.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.4f)), {-1, 0, 0}), b);
        rightOut = world.CreateCollider(Solid(ShapeDesc::Sphere(0.4f), {1, 0, 0}), b);
    };
    ColliderHandle aLeft, aRight, bLeft, bRight;
    dumbbell(-3, 4, aLeft, aRight);
    dumbbell(3, -4, bLeft, bRight);

    Run(30);

    ASSERT_EQ(Between(aRight, bLeft, ContactPhase::Begin).size(), 1u);
    // The compounds approach at 4 m/s each, so they close at 8 m/s.
    EXPECT_NEAR(glm::length(Between(aRight, bLeft, ContactPhase::Begin)[0].relativeVelocity), 8.0f, 0.01f);
    for (const ContactReport& r : contacts) {
        const bool pair = (r.colliderA == aRight && r.colliderB == bLeft) || (r.colliderA == bLeft && r.colliderB == aRight);
        EXPECT_TRUE(pair);
    }
}

// The started hook is process-wide; each world must get its own impacts, not its neighbour's.
TEST_F(ContactReportTest, TwoWorldsSteppedInTurnKeepTheirOwnImpacts) {
    PhysicsWorld other;
    other.SetGravity(glm::vec3(0.0f));
    Body a = Ball({-1.45f, 0, 0});
    Body b = Ball({0, 0, 0});
    world.SetLinearVelocity(a.body, {10, 0, 0});

    BodyDesc bd;
    // Other speeds and distances than in the first world: this pair closes 0.5 m at 4 m/s and
    // meets after about 0.125 s, the first after 0.045 s. Swapped impacts would show in the
    // numbers.
    bd.pose.position = {-1.5f, 0, 0};
    bd.linearVelocity = {4, 0, 0};
    BodyHandle c = other.CreateBody(bd);
    other.CreateCollider(Solid(ShapeDesc::Sphere(0.5f)), c);
    bd.pose.position = {0, 0, 0};
    bd.linearVelocity = {0, 0, 0};
    BodyHandle d = other.CreateBody(bd);
    other.CreateCollider(Solid(ShapeDesc::Sphere(0.5f)), d);

    std::vector<ContactReport> otherContacts;
    for (int i = 0; i < 30; ++i) {
        // The two worlds take turns step by step, so each one's impact falls between steps of the
        // other. Reports are gathered after every step.
        other.Step(kStep);
        otherContacts.insert(otherContacts.end(), other.Contacts().begin(), other.Contacts().end());
        Run(1);
    }

    ASSERT_EQ(Between(a.collider, b.collider, ContactPhase::Begin).size(), 1u);
    EXPECT_NEAR(glm::length(Between(a.collider, b.collider, ContactPhase::Begin)[0].relativeVelocity), 10.0f, 0.01f);
    ASSERT_FALSE(otherContacts.empty());
    EXPECT_EQ(otherContacts[0].phase, ContactPhase::Begin);
    EXPECT_NEAR(glm::length(otherContacts[0].relativeVelocity), 4.0f, 0.01f);
    // Equal masses of 1 kg share the speed, so half of 4 m/s passes over, an impulse of 2.
    EXPECT_NEAR(glm::length(otherContacts[0].impulse), 2.0f, 0.2f);
}

}  // namespace
}  // namespace gr
