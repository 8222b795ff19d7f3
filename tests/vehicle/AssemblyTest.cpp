#include <gtest/gtest.h>

#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/Body.h"
#include "vehicle/Controll_Item.h"
#include "vehicle/Fan.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class AssemblyTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }

    // The children come in sibling order, so index 0 is the button placed first.
    std::vector<Transform*> Buttons() { return Vehicle().controllItemsParent->GetTransform().Children(); }
};

// Which part each part's own fixed joints lead to, by the index of the placement.
TEST_F(AssemblyTest, BindJoinsBlocksToEveryNeighbourAndOtherPartsToTheirFirstBlock) {
    struct Case {
        const char* what;
        std::vector<Placement> layout;
        std::vector<std::vector<int>> joinedTo;  // per placement
    };
    // A joint is listed only for the part that owns it. Two neighbouring blocks therefore hold one
    // each, two in all, while a wheel owns its single joint and the block lists nothing. In the L,
    // the blocks at (5, 1) and (4, 2) touch only diagonally, so each joins just the corner block.
    const Case cases[] = {
        {"two blocks side by side", {{"Body_0", 4, 1}, {"Body_0", 5, 1}}, {{1}, {0}}},
        {"wheel between two blocks", {{"Body_0", 3, 1}, {"Wheel_0", 4, 1}, {"Body_0", 5, 1}}, {{}, {2}, {}}},
        {"wheel next to a wheel only", {{"Wheel_0", 4, 0}, {"Wheel_0", 5, 0}}, {{}, {}}},
        {"fan on top of a block", {{"Body_0", 4, 1}, {"Fan_0", 4, 2}}, {{}, {0}}},
        {"block in an L of blocks", {{"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Body_0", 4, 2}}, {{1, 2}, {0}, {0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        const std::vector<BodyPart*> parts = PlaceAll(c.layout);
        Start();
        for (size_t i = 0; i < parts.size(); ++i) {
            std::vector<BodyPart*> expected;
            for (int k : c.joinedTo[i]) expected.push_back(parts[size_t(k)]);
            // Compares the order as well: the corner block of the L has to list its right
            // neighbour before the upper one.
            EXPECT_EQ(JoinedTo(*parts[i]), expected) << "placement " << i;
            for (FixedJoint* j : parts[i]->GetObject().GetComponents<FixedJoint>()) {
                EXPECT_TRUE(j->IsCreated());
                EXPECT_FLOAT_EQ(j->breakForce, parts[i]->JointForce());
            }
        }
        // A part joined to nothing keeps its drive off.
        for (size_t i = 0; i < parts.size(); ++i) {
            // Blocks are left out, because the rule ties a missing joint to a switched-off drive
            // only for wheels and fans.
            if (dynamic_cast<Body*>(parts[i])) continue;
            EXPECT_EQ(parts[i]->IsDeactivated(), c.joinedTo[i].empty()) << "placement " << i;
        }
        ReloadAndSettle();
        ClearGrid();
    }
}

TEST_F(AssemblyTest, AWheelBetweenTwoBlocksIsTurnedTowardsTheRightOne) {
    PlaceAll({{"Body_0", 3, 1}, {"Wheel_0", 4, 1}, {"Body_0", 5, 1}});
    // There is no Start here: the wheel is already turned by the placing. Its up axis along +x
    // points at the block in column 5, the same one it is joined to in the test above.
    auto* wheel = dynamic_cast<Wheel*>(Graph::GetCell(4, 1)->GetBodyPart());
    ASSERT_NE(wheel, nullptr);
    const glm::vec3 up = wheel->GetTransform().Up();
    EXPECT_NEAR(up.x, 1.0f, 1e-5f);
    EXPECT_NEAR(up.y, 0.0f, 1e-5f);
}

TEST_F(AssemblyTest, ReadyMakesOneButtonPerKindOfDrive) {
    struct Case {
        const char* what;
        std::vector<Placement> layout;
        size_t buttons;
    };
    // Any drivable part brings the move button, and a wheel adds the reverse button. Two fans thus
    // share one button, and a fan beside two wheels adds none to their two.
    const Case cases[] = {
        {"blocks only", {{"Body_0", 4, 1}, {"Body_0", 5, 1}}, 0},
        {"a fan and no wheel", {{"Body_0", 4, 1}, {"Fan_0", 4, 2}, {"Fan_0", 5, 1}}, 1},
        {"wheels and a fan", {{"Body_0", 4, 1}, {"Wheel_0", 4, 0}, {"Wheel_0", 3, 1}, {"Fan_0", 4, 2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        PlaceAll(c.layout);
        Start();
        EXPECT_EQ(Buttons().size(), c.buttons);
        ReloadAndSettle();
        ClearGrid();
    }
}

// The move button comes first: its first click (the switch starts on) stops every drivable part,
// the next drives them; the reverse button after it flips the wheels at every click.
TEST_F(AssemblyTest, TheMoveButtonComesBeforeTheReverseButton) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Wheel_0", 4, 0}});
    auto* wheel = dynamic_cast<Wheel*>(parts[1]);
    Start();
    RunFrames(1);  // the buttons' first-frame hooks listen to their switches
    ASSERT_EQ(Buttons().size(), 2u);
    Button* move = Buttons()[0]->GetObject().GetComponent<Button>();
    Button* reverse = Buttons()[1]->GetObject().GetComponent<Button>();
    ASSERT_NE(move, nullptr);
    ASSERT_NE(reverse, nullptr);
    // Set by hand so that the first click has something to stop.
    wheel->isSpin = true;
    EXPECT_TRUE(move->Click());
    EXPECT_FALSE(wheel->isSpin);
    EXPECT_TRUE(move->Click());
    EXPECT_TRUE(wheel->isSpin);
    EXPECT_TRUE(reverse->Click());
    EXPECT_EQ(wheel->torqueDirection, glm::vec3(0, 0, 1));
    // Laid out in a row: the second button sits beside the first, not on it.
    EXPECT_NE(Buttons()[0]->GetObject().GetComponent<RectTransform>()->anchoredPosition,
              Buttons()[1]->GetObject().GetComponent<RectTransform>()->anchoredPosition);
}

TEST_F(AssemblyTest, ReadyLaunchesEveryPartAlsoOneWithoutJoint) {
    // No two of these cells touch, so no part gets a joint.
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Wheel_0", 7, 2}, {"Fan_0", 0, 4}});
    auto* wheel = dynamic_cast<Wheel*>(parts[1]);
    for (BodyPart* p : parts) EXPECT_TRUE(p->Rigidbody()->IsKinematic());
    const float wheelY = wheel->Position().y;
    Start();
    for (BodyPart* p : parts) EXPECT_FALSE(p->Rigidbody()->IsKinematic());
    // A wheel has two more bodies besides its own, and one left kinematic would hold it in the
    // air.
    EXPECT_FALSE(wheel->suspensionRb->IsKinematic());
    EXPECT_FALSE(wheel->wheelRb->IsKinematic());
    RunSeconds(0.5f);
    // Free fall for 0.5 s covers about 1.2 units at 9.81, so the limit of 0.5 leaves ample margin.
    EXPECT_LT(wheel->Position().y, wheelY - 0.5f);  // falls freely, held by nothing
}

// The merged part's first-frame hook runs after a drive begun in the frame of the merge; it used
// to pin the part again, and the whole vehicle hung in the air from it.
TEST_F(AssemblyTest, APartMergedJustBeforeTheStartIsLaunchedToo) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Body_0", 5, 1}, {"Wheel_0", 4, 0}, {"Wheel_0", 5, 0}, {"Wheel_0", 7, 2}});
    parts[4]->PutInCell(Graph::GetCell(5, 0));  // merges into a level-1 wheel
    BodyPart* merged = Graph::GetCell(5, 0)->GetBodyPart();
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->partLvl, 1);
    const float startY = parts[0]->Position().y;
    Start();
    RunSeconds(0.5f);
    for (BodyPart* p : Vehicle().GetParts()) {
        SCOPED_TRACE(p->GetObject().Name());
        EXPECT_FALSE(p->Rigidbody()->IsKinematic());
    }
    EXPECT_LT(parts[0]->Position().y, startY - 0.05f);  // the vehicle came down onto the track
}

TEST_F(AssemblyTest, APartAddedTwiceIsListedTwice) {
    BodyPart* block = Place("Body_0", 4, 1);
    // Place has already added the block once. AddPart does not filter duplicates, and the block
    // stays a child of the vehicle.
    Vehicle().AddPart(block);
    EXPECT_EQ(Vehicle().GetParts(), (std::vector<BodyPart*>{block, block}));
    EXPECT_EQ(block->GetTransform().Parent(), &Vehicle().GetTransform());
}

}  // namespace
