/*
 * Checks what happens when a part is dropped on a cell: it moves, returns, merges or is destroyed.
 * Two parameterised suites cover parts already in the grid and parts fresh from a template, each
 * running a table of cases through one PutInCell call. The single tests cover the vehicle's part
 * list during a merge, the merge conditions, a faulty next level, the physics state of new parts,
 * and removal. The build scene comes from BuildFixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "build/BodyPart.h"
#include "build/BuildFixture.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"

using namespace gr;

namespace {

struct Xy {
    int x, y;
};

// Placing and merging on the starting vehicle (blocks at (4,1) and (5,1) above wheels at (4,0)
// and (5,0)), with a level-1 block at (0,0) and two top-level fans at (1,0) and (1,1).
class BodyPartTest : public BuildFixture {
protected:
    // BuildScene has to run first, because it creates the grid and the editor that these
    // placements use. Its fatal failures would only leave that function, so the wrapper passes
    // them on and stops the setup.
    void SetUp() override {
        BuildFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BuildScene());
        ASSERT_TRUE(editor->PutInCell(NewPart("test/Block_1"), CellAt(0, 0)));
        ASSERT_TRUE(editor->PutInCell(NewPart("test/Fan_0"), CellAt(1, 0)));
        ASSERT_TRUE(editor->PutInCell(NewPart("test/Fan_0"), CellAt(1, 1)));
    }

    // Checks the link from both sides, part to cell and cell to part, and then the position, since
    // a drop could update one and leave another stale. A fatal assertion here returns from this
    // helper only, so callers that go on to use the part have to check it themselves.
    void ExpectInCell(const BodyPart* part, Xy at, const char* what) {
        ASSERT_NE(part, nullptr) << what;
        EXPECT_FALSE(part->IsDestroyPending()) << what;
        EXPECT_EQ(part->GetCell(), CellAt(at.x, at.y)) << what;
        EXPECT_EQ(PartAt(at.x, at.y), part) << what;
        const glm::vec3 p = part->Position(), c = CellCentre(at.x, at.y);
        EXPECT_NEAR(glm::distance(p, c), 0.0f, 1e-4f) << what;
    }

    // Merge effects created so far, by position.
    std::vector<ParticleSystem*> MergeEffects() const {
        std::vector<ParticleSystem*> out;
        for (Object* root : scene.Roots())
            if (root->Name() == "MergeEffect")
                if (auto* p = root->GetComponent<ParticleSystem>()) out.push_back(p);
        return out;
    }
};

enum class Outcome { Moves, GoesBack, Merges };

// One drop of a part that already has a cell. `blockTarget` blocks the target cell just before the
// drop, and `what` becomes the name of the test.
struct DropCase {
    const char* what;
    Xy from, to;
    bool blockTarget;
    Outcome outcome;
};

class PlacedPartDrop : public BodyPartTest, public ::testing::WithParamInterface<DropCase> {};

// Takes a snapshot of both parts, performs the drop, then checks the side effects that belong to
// the expected outcome.
TEST_P(PlacedPartDrop, EndsAsTheRulesSay) {
    const DropCase& c = GetParam();
    BodyPart* moving = PartAt(c.from.x, c.from.y);
    BodyPart* lying = PartAt(c.to.x, c.to.y);
    const glm::vec3 lyingAt = lying ? lying->Position() : glm::vec3(0.0f);
    // Read before the drop, because a merge leaves the original pending destruction and the result
    // is compared with these values.
    const int id = moving->partId, lvl = moving->partLvl;
    if (c.blockTarget) CellAt(c.to.x, c.to.y)->Block();
    // The offset from the centre shows that the drop itself snaps the part into place: without it,
    // a PutInCell that never set the position would pass the Moves case.
    moving->SetPosition(CellCentre(c.to.x, c.to.y) + glm::vec3(0.2f, -0.1f, 0.0f));  // as a drag leaves it

    moving->PutInCell(CellAt(c.to.x, c.to.y));

    switch (c.outcome) {
        case Outcome::Moves:
            ExpectInCell(moving, c.to, "the moved part");
            EXPECT_TRUE(CellAt(c.from.x, c.from.y)->IsEmpty());
            EXPECT_EQ(PartAt(c.from.x, c.from.y), nullptr);
            break;
        case Outcome::GoesBack:
            ExpectInCell(moving, c.from, "the dropped part");
            // In the OwnCell case both pointers are the same part, which the check above has
            // already covered; a second check would only repeat it.
            if (lying && lying != moving) {
                ExpectInCell(lying, c.to, "the part lying there");
                // Compared exactly, without a tolerance: a refused drop must not touch the other
                // part at all.
                EXPECT_EQ(lying->Position(), lyingAt) << "the part lying there moved";
            } else if (!lying) {
                EXPECT_TRUE(CellAt(c.to.x, c.to.y)->IsEmpty());
            }
            EXPECT_TRUE(MergeEffects().empty());
            break;
        case Outcome::Merges: {
            // Destruction is deferred and no frame has run since the drop, so both pointers can
            // still be read here.
            EXPECT_TRUE(moving->IsDestroyPending());
            EXPECT_TRUE(lying->IsDestroyPending());
            BodyPart* merged = PartAt(c.to.x, c.to.y);
            ExpectInCell(merged, c.to, "the merged part");
            // ExpectInCell cannot end this test when the part is null, so the check is repeated
            // before the dereferences below.
            ASSERT_NE(merged, nullptr);
            EXPECT_EQ(merged->partId, id);
            EXPECT_EQ(merged->partLvl, lvl + 1);
            EXPECT_TRUE(CellAt(c.from.x, c.from.y)->IsEmpty());
            const auto effects = MergeEffects();
            // Exactly one effect, played once, at the target cell: merging must not create one for
            // each of the two parts.
            ASSERT_EQ(effects.size(), 1u);
            EXPECT_EQ(effects[0]->PlayCount(), 1);
            EXPECT_NEAR(glm::distance(effects[0]->GetTransform().Position(), CellCentre(c.to.x, c.to.y)), 0.0f, 1e-4f);
            break;
        }
    }
}

// Each blocked case repeats an unblocked one with the same cells, so only the block can explain
// the different outcome. The fans at (1,0) and (1,1) are equal but have no next level, hence
// GoesBack instead of Merges.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacedPartDrop,
    ::testing::Values(DropCase{"OwnCell", {4, 1}, {4, 1}, false, Outcome::GoesBack},
                      DropCase{"OtherKind", {4, 1}, {4, 0}, false, Outcome::GoesBack},
                      DropCase{"OtherLevel", {4, 1}, {0, 0}, false, Outcome::GoesBack},
                      DropCase{"EqualPart", {4, 1}, {5, 1}, false, Outcome::Merges},
                      DropCase{"EqualPartAtTheHighestLevel", {1, 0}, {1, 1}, false, Outcome::GoesBack},
                      DropCase{"EqualPartInABlockedCell", {4, 1}, {5, 1}, true, Outcome::GoesBack},
                      DropCase{"EmptyCell", {4, 1}, {3, 1}, false, Outcome::Moves},
                      DropCase{"EmptyBlockedCell", {4, 1}, {3, 1}, true, Outcome::GoesBack}),
    [](const auto& info) { return std::string(info.param.what); });

// One drop of a part that has no cell yet. `merges` and `destroyed` exclude each other; with both
// false the part is expected to stay in the target cell.
struct NewPartCase {
    const char* what;
    Xy to;
    bool blockTarget;
    bool merges;
    bool destroyed;
};

class NewPartDrop : public BodyPartTest, public ::testing::WithParamInterface<NewPartCase> {};

// A new part has no cell to go back to, so a refused drop destroys it where a placed part would
// return.
TEST_P(NewPartDrop, EndsAsTheRulesSay) {
    const NewPartCase& c = GetParam();
    BodyPart* part = NewPart("test/Block_0");
    ASSERT_EQ(part->GetCell(), nullptr);
    BodyPart* lying = PartAt(c.to.x, c.to.y);
    if (c.blockTarget) CellAt(c.to.x, c.to.y)->Block();

    part->PutInCell(CellAt(c.to.x, c.to.y));

    // The dropped part disappears in both cases: a merge replaces it with a new part, a refusal
    // discards it.
    EXPECT_EQ(part->IsDestroyPending(), c.destroyed || c.merges);
    if (c.merges) {
        ExpectInCell(PartAt(c.to.x, c.to.y), c.to, "the merged part");
        EXPECT_EQ(PartAt(c.to.x, c.to.y)->partLvl, 1);
        EXPECT_TRUE(lying->IsDestroyPending());
    } else if (!c.destroyed) {
        ExpectInCell(part, c.to, "the new part");
    } else {
        // For the blocked empty cell `lying` is null, so this also checks that the cell stayed
        // empty.
        EXPECT_EQ(PartAt(c.to.x, c.to.y), lying) << "the cell keeps what it held";
        if (lying) {
            EXPECT_FALSE(lying->IsDestroyPending());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NewPartDrop,
                         ::testing::Values(NewPartCase{"EmptyCell", {3, 1}, false, false, false},
                                           NewPartCase{"EqualPart", {4, 1}, false, true, false},
                                           NewPartCase{"DifferentPart", {4, 0}, false, false, true},
                                           NewPartCase{"EmptyBlockedCell", {3, 1}, true, false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(BodyPartTest, MergingTheOnlyTwoBlocksKeepsTheVehicleAliveWithTheMergedPartLast) {
    int crashes = 0;
    Construction::Instance->onConstructionCrashed.Subscribe([&] { ++crashes; });
    const std::vector<BodyPart*> before = VehicleParts();
    // Four parts of the starting vehicle plus the three placed in SetUp.
    ASSERT_EQ(before.size(), 7u);
    BodyPart* a = PartAt(4, 1);
    BodyPart* b = PartAt(5, 1);

    // These are the only level-0 blocks and the merge removes both, so a moment without them must
    // not count as a crash.
    a->PutInCell(CellAt(5, 1));

    EXPECT_EQ(crashes, 0);
    std::vector<BodyPart*> expected;
    for (BodyPart* p : before)
        if (p != a && p != b) expected.push_back(p);
    // The survivors keep their order and the merged part is appended: 7 - 2 + 1 = 6 parts.
    expected.push_back(PartAt(5, 1));
    EXPECT_EQ(VehicleParts(), expected);
    // The list is checked again after a frame, because the deferred destruction of the old parts
    // must not take anything else out of it.
    RunFrames(1);  // the two merged parts are gone for good
    EXPECT_EQ(VehicleParts().size(), 6u);
    EXPECT_EQ(dynamic_cast<Body*>(VehicleParts().back())->partLvl, 1);
}

// Each row breaks a single condition against the same block, and the first row shows that the
// block can merge at all.
TEST_F(BodyPartTest, CanMergeNeedsANextLevelAnotherObjectAndEqualKindAndLevel) {
    BodyPart* block = PartAt(4, 1);
    struct Case {
        const char* what;
        const BodyPart* other;
        bool expected;
    };
    const Case cases[] = {
        {"an equal block", PartAt(5, 1), true},
        {"itself", block, false},
        {"none", nullptr, false},
        {"another kind, same level", PartAt(4, 0), false},
        {"same kind, another level", PartAt(0, 0), false},
    };
    for (const Case& c : cases) EXPECT_EQ(block->CanMerge(c.other), c.expected) << c.what;
    EXPECT_FALSE(PartAt(1, 0)->CanMerge(PartAt(1, 1))) << "no next level";
}

TEST_F(BodyPartTest, AMergeWhoseNextLevelIsNoPartSendsTheDropBack) {
    // A template with a name and no components: it can be instantiated, but the object carries no
    // part.
    templates.Add("test/NotAPart", *ParseJson(R"({"name":"NotAPart"})"));
    AddPart("test/Broken_0", "Body", 5, 0, "test/NotAPart");
    ASSERT_TRUE(editor->PutInCell(NewPart("test/Broken_0"), CellAt(2, 0)));
    ASSERT_TRUE(editor->PutInCell(NewPart("test/Broken_0"), CellAt(2, 1)));
    ScopedLogCapture log;
    BodyPart* moving = PartAt(2, 0);
    BodyPart* lying = PartAt(2, 1);
    moving->SetPosition(CellCentre(2, 1));

    moving->PutInCell(CellAt(2, 1));

    // The target is found to be unusable only once it is instantiated, so both originals must
    // still be intact at that point.
    ExpectInCell(moving, {2, 0}, "the dropped part");
    ExpectInCell(lying, {2, 1}, "the part lying there");
    EXPECT_TRUE(log.Contains("is not a part; no merge"));
    // The stray object is removed by deferred destruction, so it takes a frame before the scene no
    // longer finds it.
    RunFrames(1);
    EXPECT_EQ(scene.Find("NotAPart"), nullptr) << "the stray object is destroyed";
}

TEST_F(BodyPartTest, ANewPartIsDeactivatedAndHasPhysicsOffFromItsFirstFrame) {
    BodyPart* part = NewPart("test/Block_0");
    EXPECT_TRUE(part->IsDeactivated());
    ASSERT_NE(part->Rigidbody(), nullptr);
    RunFrames(1);
    EXPECT_TRUE(part->Rigidbody()->IsKinematic());
    const glm::vec3 at = part->Position();
    // Thirty frames give gravity time to show; the exact comparison would catch even a small
    // drift.
    RunFrames(30);
    EXPECT_EQ(part->Position(), at) << "a kinematic part does not fall";
}

TEST_F(BodyPartTest, DestroyPartEmptiesItsCellAndABrokenJointLeavesTheVehicle) {
    BodyPart* wheel = PartAt(4, 0);
    wheel->DestroyPart();
    EXPECT_TRUE(CellAt(4, 0)->IsEmpty());
    EXPECT_EQ(PartAt(4, 0), nullptr);
    EXPECT_TRUE(wheel->IsDestroyPending());

    BodyPart* block = PartAt(4, 1);
    // A broken joint is reported straight to the part, without simulating a collision. Unlike
    // DestroyPart above, it takes the part off the vehicle's list but leaves the object alive.
    block->OnJointBreak(JointBreak{});
    const auto parts = VehicleParts();
    EXPECT_EQ(std::count(parts.begin(), parts.end(), block), 0);
    EXPECT_FALSE(block->IsDestroyPending()) << "the vehicle only forgets it";
}

}  // namespace
