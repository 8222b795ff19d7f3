#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/Body.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

class BlockTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }

    static void Hit(Body& block, const glm::vec3& impulse) {
        Collision c;
        c.impulse = impulse;
        block.OnCollisionEnter(c);
    }

    bool Listed(const BodyPart* part) {
        for (BodyPart* p : Vehicle().GetParts())
            if (p == part) return true;
        return false;
    }
};

TEST_F(BlockTest, OnlyAContactLongerThan10BreaksABlockWithoutStrength) {
    struct Case {
        const char* what;
        float strength;
        glm::vec3 impulse;
        bool breaks;
    };
    const Case cases[] = {
        {"impulse 10", 0.0f, {10, 0, 0}, false},
        {"impulse 10 as (6, 8, 0)", 0.0f, {6, 8, 0}, false},
        {"impulse 10.001", 0.0f, {0, -10.001f, 0}, true},
        {"strength 5, impulse 1000", 5.0f, {0, 1000, 0}, false},
        {"negative strength", -1.0f, {11, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Body_0", 5, 1}});
        Start();
        auto* block = dynamic_cast<Body*>(parts[0]);
        block->strength = c.strength;
        Hit(*block, c.impulse);
        EXPECT_EQ(block->isDetuched, c.breaks);
        EXPECT_EQ(Listed(block), !c.breaks);
        EXPECT_EQ(JoinedTo(*parts[1]).empty(), c.breaks);
        ReloadAndSettle();
    }
}

TEST_F(BlockTest, ABrokenOffBlockIsFreeOfTheVehicle) {
    const auto parts = PlaceAll({{"Body_0", 3, 1}, {"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Wheel_0", 4, 0}});
    Start();
    auto* middle = dynamic_cast<Body*>(parts[1]);
    ASSERT_EQ(JoinedTo(*parts[3]), (std::vector<BodyPart*>{middle}));
    middle->TakeDamage(0.0f);
    EXPECT_TRUE(middle->isDetuched);
    EXPECT_FALSE(Listed(middle));
    EXPECT_EQ(WorldJointsOf(*middle), 0);
    RunFrames(1);
    EXPECT_TRUE(JoinedTo(*middle).empty());
    for (BodyPart* other : {parts[0], parts[2], parts[3]}) EXPECT_TRUE(JoinedTo(*other).empty());
}

TEST_F(BlockTest, TheLastBlockRaisesTheCrashBeforeItsJointsAreCut) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Wheel_0", 4, 0}});
    Start();
    int jointsAtCrash = -1;
    Vehicle().onConstructionCrashed.Subscribe([&] { jointsAtCrash = WorldJointsOf(*parts[0]); });
    dynamic_cast<Body*>(parts[0])->TakeDamage(0.0f);
    EXPECT_EQ(jointsAtCrash, 1);
    EXPECT_EQ(WorldJointsOf(*parts[0]), 0);
    EXPECT_TRUE(GameManager::Instance->isDefeat);
}

TEST_F(BlockTest, ConnectingAddsForAListAndReplacesForOnePart) {
    const auto parts = PlaceAll({{"Body_0", 3, 1}, {"Body_0", 4, 1}, {"Body_0", 5, 1}});
    auto* block = dynamic_cast<Body*>(parts[1]);
    block->Connect(parts[0]);
    block->Connect(parts[2]);
    EXPECT_EQ(JoinedTo(*block), (std::vector<BodyPart*>{parts[2]}));
    block->Connect(std::vector<BodyPart*>{parts[0], parts[2]});
    block->Connect(std::vector<BodyPart*>{parts[0], parts[2]});
    EXPECT_EQ(JoinedTo(*block).size(), 5u);
}

// Real contacts: a heavy box falls onto the vehicle's block. A hard landing breaks a block without
// strength off; the same landing leaves a strong block on; a box set down softly breaks nothing.
// The joints are made unbreakable here, so that only the contact rule can take a block off.
TEST_F(BlockTest, AHardHitBreaksAWeakBlockOff) {
    struct Case {
        const char* what;
        float strength;
        float dropHeight;
        bool breaks;
    };
    const Case cases[] = {{"weak block, hard hit", 0.0f, 4.0f, true},
                          {"strong block, hard hit", 5.0f, 4.0f, false},
                          {"weak block, soft touch", 0.0f, 0.02f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Wheel_0", 4, 0}, {"Wheel_0", 5, 0}});
        auto* target = dynamic_cast<Body*>(parts[1]);
        target->strength = c.strength;
        Start();
        for (BodyPart* p : parts)
            for (FixedJoint* j : p->GetObject().GetComponents<FixedJoint>()) j->SetBreakForce(0.0f);
        RunSeconds(1.0f);  // settled on the ground
        ASSERT_FALSE(target->isDetuched);
        Object* box = scene.CreateObject("Box");
        box->GetTransform().SetPosition(target->Position() + glm::vec3(0, 1.0f + c.dropHeight, 0));
        auto* rb = box->AddComponent<RigidBody>();
        rb->SetMass(8.0f);
        box->AddComponent<Collider>()->size = glm::vec3(0.9f);
        box->GetComponent<Collider>()->CreateOn(rb);
        RunSeconds(1.5f);
        EXPECT_EQ(target->isDetuched, c.breaks);
        EXPECT_EQ(Listed(target), !c.breaks);
        ReloadAndSettle();
    }
}

// A block hanging from a block that is held still: its joint carries the weight. It holds below
// its break force and comes off above it, reported as a broken joint, not as damage.
TEST_F(BlockTest, AJointBreaksUnderALoadAboveItsBreakForce) {
    struct Case {
        const char* what;
        float loadNewtons;
        bool breaks;
    };
    const Case cases[] = {{"below the break force", 0.8f, false}, {"above the break force", 1.3f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Body_0", 4, 1}});
        auto* anchor = dynamic_cast<Body*>(parts[0]);
        auto* hanging = dynamic_cast<Body*>(parts[1]);
        // Only the hanging block's own joint holds: the anchor stays kinematic.
        hanging->Connect(anchor);
        const float breakForce = hanging->JointForce();
        hanging->Rigidbody()->SetMass(c.loadNewtons * breakForce / 9.81f);
        hanging->Launch();
        RunSeconds(0.1f);  // broken, if at all, and not yet on the ground
        EXPECT_EQ(Listed(hanging), !c.breaks);
        EXPECT_FALSE(hanging->isDetuched);
        EXPECT_EQ(JoinedTo(*hanging).empty(), c.breaks);
        ReloadAndSettle();
    }
}

}  // namespace
