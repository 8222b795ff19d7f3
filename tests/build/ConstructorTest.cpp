/*
 * Drives the vehicle editor from stored layout to finished drop. A test puts a layout into the
 * store if it needs one, lets BuildScene start the scene, then injects pointer input or calls the
 * editor directly. The outcome is read from the grid's cells, the list of vehicle parts and the
 * stored text, which have to agree. Whatever should influence the start, such as the stored
 * layout, must be set before BuildScene; subscriptions and blocked cells come after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/BuildFixture.h"
#include "build/Constructor.h"
#include "engine/core/Log.h"

using namespace gr;

namespace {

class ConstructorTest : public BuildFixture {
protected:
    int Grabs() const { return audio.CountOf("grab"); }
    int Releases() const { return audio.CountOf("release"); }

    // Every raise of onPut, with the part it carried.
    std::vector<BodyPart*> puts;
    // Needs the editor, so call it after BuildScene. A null part is recorded as well, because a
    // drop can end with nothing in the cell.
    void RecordPuts() {
        editor->onPut.Subscribe([this](BodyPart* part) { puts.push_back(part); });
    }
};

TEST_F(ConstructorTest, WithNothingSavedTheStartingVehicleIsBuiltAndStored) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    // In layout order, which is also the order the vehicle list must have: two blocks in row 1,
    // then the two wheels in row 0 below them.
    const struct {
        int x, y, id;
    } expected[] = {{4, 1, 0}, {5, 1, 0}, {4, 0, 1}, {5, 0, 1}};
    const std::vector<BodyPart*> parts = VehicleParts();
    ASSERT_EQ(parts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(parts[i], PartAt(expected[i].x, expected[i].y)) << i;
        EXPECT_EQ(parts[i]->partId, expected[i].id) << i;
        EXPECT_EQ(parts[i]->partLvl, 0) << i;
    }
    EXPECT_EQ(Stored(), kStartingLayout);
    EXPECT_TRUE(UIManager::Instance->canStart) << "the starting wheels make the start button usable";
}

TEST_F(ConstructorTest, AStoredLayoutWithNoEntriesAlsoGivesTheStartingVehicle) {
    // A well-formed layout without entries ends like a missing key: the starting vehicle is built
    // and its text replaces the stored one.
    store.SetString(ConstructionData::kKey, R"({"data":[]})");
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    EXPECT_EQ(Stored(), kStartingLayout);
}

TEST_F(ConstructorTest, ASavedLayoutIsRebuiltInItsOrderAndStoredUnchanged) {
    // The x values run 2, 1, 3 and the first block has level 1, so a rebuild that sorted the parts
    // or lost the level would change the stored text.
    const std::string saved =
        R"({"data":[{"partId":0,"partLvl":1,"x":2,"y":2},{"partId":2,"partLvl":0,"x":1,"y":2},)"
        R"({"partId":0,"partLvl":0,"x":3,"y":2}]})";
    store.SetString(ConstructionData::kKey, saved);
    ScopedLogCapture log;
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    EXPECT_EQ(Stored(), saved);
    const std::vector<BodyPart*> parts = VehicleParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], PartAt(2, 2));
    EXPECT_EQ(parts[0]->partLvl, 1);
    EXPECT_EQ(parts[1], PartAt(1, 2));
    EXPECT_EQ(parts[2], PartAt(3, 2));
    EXPECT_TRUE(UIManager::Instance->canStart) << "the fan";
    // front() is evaluated only when the check fails, that is when at least one line exists; on an
    // empty list it would be undefined.
    EXPECT_TRUE(log.Sink().Lines().empty()) << log.Sink().Lines().front();
}

struct DamageCase {
    // Also used as the test's name, so it may hold only letters and digits.
    const char* what;
    const char* text;
    const char* rebuilt;  // the stored layout afterwards
    const char* logged;   // a fragment of the one line logged
};

class DamagedLayout : public ConstructorTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLayout, RebuildsWhatIsValidAndSaysOnceWhatWasSkipped) {
    const DamageCase& c = GetParam();
    store.SetString(ConstructionData::kKey, c.text);
    // The capture has to start before the scene is built, since the report is logged during the
    // build. Several faults still make one line: the case with cells outside the grid skips three
    // entries.
    ScopedLogCapture log;
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    EXPECT_EQ(Stored(), c.rebuilt);
    ASSERT_EQ(log.Sink().Lines().size(), 1u) << fmt::format("{}", fmt::join(log.Sink().Lines(), "\n"));
    EXPECT_NE(log.Sink().Lines()[0].find(c.logged), std::string::npos) << log.Sink().Lines()[0];
    EXPECT_EQ(ConstructionData::ToText(editor->data->GetData()), c.rebuilt) << "the record matches the grid";
}

// The grid runs from (0, 0) to (9, 4), so x = 10, x = -1 and y = 5 fall outside while (9, 4) is
// the last cell. When two entries name one cell, the earlier one wins. Entries unknown to the
// catalogue are stored again unchanged and in place, next to the parts that were built. If nothing
// could be built, the starting vehicle comes first and the unknown entry follows it, as with part
// 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLayout,
    ::testing::Values(
        DamageCase{"NotJson", "{\"data\":[{\"partId\":0,\"par", BuildFixture::kStartingLayout,
                   "skipped not JSON; built the starting vehicle"},
        DamageCase{"WrongMemberTypes",
                   R"({"data":[{"partId":0,"partLvl":0,"x":"2","y":2},{"partId":0,"partLvl":0,"x":3,"y":2}]})",
                   R"({"data":[{"partId":0,"partLvl":0,"x":3,"y":2}]})", "entry 0: x is missing or not an integer"},
        // A part from another version of the catalogue is no damage: it stays in the layout.
        DamageCase{"UnknownPart",
                   R"({"data":[{"partId":7,"partLvl":0,"x":2,"y":2},{"partId":0,"partLvl":9,"x":1,"y":1},)"
                   R"({"partId":1,"partLvl":0,"x":3,"y":2}]})",
                   R"({"data":[{"partId":7,"partLvl":0,"x":2,"y":2},{"partId":0,"partLvl":9,"x":1,"y":1},)"
                   R"({"partId":1,"partLvl":0,"x":3,"y":2}]})",
                   "kept 2 part(s) not in the catalogue in the layout, not built: part 7/0 at (2, 2); part 0/9 at (1, 1)"},
        DamageCase{"CellOutsideTheGrid",
                   R"({"data":[{"partId":0,"partLvl":0,"x":10,"y":0},{"partId":0,"partLvl":0,"x":-1,"y":2},)"
                   R"({"partId":0,"partLvl":0,"x":0,"y":5},{"partId":0,"partLvl":0,"x":9,"y":4}]})",
                   R"({"data":[{"partId":0,"partLvl":0,"x":9,"y":4}]})", "part 0/0 at (10, 0): outside the grid"},
        DamageCase{"OneCellNamedTwice",
                   R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2},{"partId":1,"partLvl":0,"x":2,"y":2}]})",
                   R"({"data":[{"partId":0,"partLvl":0,"x":2,"y":2}]})", "part 1/0 at (2, 2): cell already taken"},
        DamageCase{"NothingValid", R"({"data":[{"partId":8,"partLvl":0,"x":2,"y":2},5]})",
                   R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":5,"y":1},)"
                   R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0},)"
                   R"({"partId":8,"partLvl":0,"x":2,"y":2}]})",
                   "skipped entry 1: not an object; built the starting vehicle; kept 1 part(s) not in the catalogue"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConstructorTest, APressGrabsOnlyStrictlyInsideTheCircleOfAFreeOccupiedCell) {
    // A single block, so that the cell to its right is empty for the last offset below.
    store.SetString(ConstructionData::kKey, R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]})");
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    BodyPart* part = PartAt(4, 1);
    const glm::vec3 centre = CellCentre(4, 1);
    struct Case {
        const char* what;
        glm::vec3 offset;
        bool grabs;
    };
    // The circle has radius 0.5 and its edge does not count: 0.49 grabs, 0.5 does not. The
    // diagonal point lies at sqrt(0.34² + 0.34²) ≈ 0.48, just inside. The corner point lies at
    // sqrt(0.45² + 0.45²) ≈ 0.64, outside the circle though each coordinate alone is below 0.5.
    const Case cases[] = {
        {"at the centre", {0, 0, 0}, true},
        {"0.49 to the right", {0.49f, 0, 0}, true},
        {"0.49 below", {0, -0.49f, 0}, true},
        {"inside, diagonally", {0.34f, -0.34f, 0}, true},
        {"off the plane: only x and y count", {0.2f, 0, -7.0f}, true},
        {"0.5 above", {0, 0.5f, 0}, false},
        {"0.5 to the left", {-0.5f, 0, 0}, false},
        {"in the square's corner", {0.45f, 0.45f, 0}, false},
        {"on the empty neighbour", {1.0f, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Constructor::PartToGrabAt(centre + c.offset), c.grabs ? part : nullptr) << c.what;
    // The pointer is at the very centre, so the block alone is what refuses the grab.
    CellAt(4, 1)->Block();
    EXPECT_EQ(Constructor::PartToGrabAt(centre), nullptr) << "blocked";
}

struct GrabCase {
    const char* what;
    glm::vec3 offset;  // from the centre of cell (4, 1)
    bool overUi;
    bool blocked;
    bool grabs;
};

class Grab : public ConstructorTest, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(Grab, ThroughThePointerTakesThePartAndPlaysTheSound) {
    const GrabCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    // Reports UI under the pointer wherever it is, so the press must be ignored although a part
    // lies beneath it.
    if (c.overUi) input.pointerOverUi = [](glm::vec2) { return true; };
    if (c.blocked) CellAt(4, 1)->Block();
    BodyPart* part = PartAt(4, 1);
    const glm::vec3 at = CellCentre(4, 1) + c.offset;

    Press(at);

    EXPECT_EQ(editor->holdPart.Get(), c.grabs ? part : nullptr);
    EXPECT_EQ(Grabs(), c.grabs ? 1 : 0);
    if (c.grabs) {
        // The part's centre goes to the pointer with the press itself, before any move, and z
        // stays 0. The tolerance leaves room for the conversion between world and screen.
        EXPECT_NEAR(glm::distance(part->Position(), glm::vec3(at.x, at.y, 0.0f)), 0.0f, 1e-3f) << "jumps to the pointer";
    } else {
        EXPECT_EQ(part->Position(), CellCentre(4, 1));
    }
}

// The first two offsets lie about 0.36 and 0.54 from the centre, on either side of the 0.5 radius.
// The other two cases press at the exact centre, so only their flag can prevent the grab.
INSTANTIATE_TEST_SUITE_P(Cases, Grab,
                         ::testing::Values(GrabCase{"Inside", {0.3f, 0.2f, 0}, false, false, true},
                                           GrabCase{"Outside", {0.3f, 0.45f, 0}, false, false, false},
                                           GrabCase{"OverTheUi", {0, 0, 0}, true, false, false},
                                           GrabCase{"BlockedCell", {0, 0, 0}, false, true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ConstructorTest, APressOnAnEmptyCellGrabsNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    Press(CellCentre(2, 2));
    EXPECT_EQ(editor->holdPart.Get(), nullptr);
    EXPECT_EQ(Grabs(), 0);
}

TEST_F(ConstructorTest, ADragMovesThePartSavesItInItsListPlaceAndAnnouncesIt) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    RecordPuts();
    BodyPart* block = PartAt(5, 1);
    Press(CellCentre(5, 1));
    // The move and the release both stop off centre, at different points of cell (7, 3), so a part
    // found at the exact centre afterwards must have been snapped there.
    MoveTo(CellCentre(7, 3) + glm::vec3(-0.3f, 0.2f, 0.0f));
    EXPECT_EQ(CellAt(5, 1)->GetBodyPart(), block) << "a held part stays registered in its cell";
    EXPECT_NEAR(block->Position().z, 0.0f, 1e-6f);
    // Only the release changes the grid: it empties the old cell, fills the new one and ends the
    // hold.
    Release(CellCentre(7, 3) + glm::vec3(0.3f, -0.3f, 0.0f));

    EXPECT_EQ(PartAt(7, 3), block);
    EXPECT_TRUE(CellAt(5, 1)->IsEmpty());
    EXPECT_EQ(block->Position(), CellCentre(7, 3));
    EXPECT_EQ(editor->holdPart.Get(), nullptr);
    EXPECT_EQ(puts, std::vector<BodyPart*>{block});
    EXPECT_EQ(Grabs(), 1);
    EXPECT_EQ(Releases(), 1);
    // The block keeps second place in the list. Only the x and y of its entry differ from the
    // starting text, so moving a part does not reorder the vehicle.
    EXPECT_EQ(Stored(), R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":7,"y":3},)"
                        R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0}]})");
}

TEST_F(ConstructorTest, ATapDropsThePartBackOnItsCellAndStillSavesAndAnnounces) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    RecordPuts();
    // Starting the scene has already saved the layout. With the key deleted, any text found later
    // was written by the drop.
    store.DeleteKey(ConstructionData::kKey);
    BodyPart* wheel = PartAt(4, 0);
    // No frame runs between down and up, so a tap shorter than a frame must still count as a full
    // grab and drop.
    input.InjectPointerDown(ScreenOf(CellCentre(4, 0)));
    input.InjectPointerUp(ScreenOf(CellCentre(4, 0)));
    RunFrames(2);
    EXPECT_EQ(PartAt(4, 0), wheel);
    EXPECT_EQ(puts, std::vector<BodyPart*>{wheel});
    EXPECT_EQ(Stored(), kStartingLayout);
}

TEST_F(ConstructorTest, AReleaseWithoutAHeldPartDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    RecordPuts();
    store.DeleteKey(ConstructionData::kKey);
    // Cell (0, 3) is empty, so nothing is held when the pointer comes up over a real part.
    Press(CellCentre(0, 3));
    Release(CellCentre(4, 1));
    EXPECT_EQ(Releases(), 0);
    EXPECT_TRUE(puts.empty());
    // This is what Stored() gives when the key is missing, so no save has taken place since the
    // deletion.
    EXPECT_EQ(Stored(), "<absent>");
}

TEST_F(ConstructorTest, ADropFarOutsideTheGridGoesToTheNearestBorderCell) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    BodyPart* block = PartAt(4, 1);
    // Each axis is limited on its own. The first drop is too far in both and ends in the corner
    // (9, 4); the second is too far only in x, so it ends in column 0 but in the row that fits its
    // height.
    DragCell(4, 1, glm::vec3(40.0f, 30.0f, 0.0f));
    EXPECT_EQ(PartAt(9, 4), block);
    DragCell(9, 4, glm::vec3(-40.0f, 2.0f, 0.0f));
    EXPECT_EQ(PartAt(0, 1), block);
}

// The event reports what the target cell holds once the drop is settled, which need not be the
// dragged part and may be null. A subscriber must therefore check for null.
TEST_F(ConstructorTest, OnPutCarriesThePartLyingInTheDropCell) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    RecordPuts();
    // Blocked while still empty, for the third drag below.
    CellAt(2, 3)->Block();
    BodyPart* wheel = PartAt(4, 0);
    BodyPart* otherWheel = PartAt(5, 0);

    DragCell(4, 1, CellCentre(5, 1));  // onto the equal block: merged
    ASSERT_EQ(puts.size(), 1u);
    ASSERT_NE(puts[0], nullptr);
    EXPECT_EQ(puts[0], PartAt(5, 1));
    EXPECT_EQ(puts[0]->partLvl, 1);

    DragCell(4, 0, CellCentre(5, 1));  // onto a different part: that part
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[1], PartAt(5, 1));
    // A wheel does not merge with a block, so it goes back to the cell it came from.
    EXPECT_EQ(PartAt(4, 0), wheel);

    DragCell(5, 0, CellCentre(2, 3));  // onto an empty blocked cell: none
    ASSERT_EQ(puts.size(), 3u);
    EXPECT_EQ(puts[2], nullptr);
    EXPECT_EQ(PartAt(5, 0), otherWheel);

    RunFrames(1);
    // Both level 0 blocks have left the list, so the wheels move up to the front and three entries
    // remain of four.
    EXPECT_EQ(Stored(), R"({"data":[{"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0},)"
                        R"({"partId":0,"partLvl":1,"x":5,"y":1}]})")
        << "the merged block is last";
}

TEST_F(ConstructorTest, ABlockedEditorIgnoresThePointer) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    RecordPuts();
    store.DeleteKey(ConstructionData::kKey);
    editor->Block();
    BodyPart* block = PartAt(4, 1);
    DragCell(4, 1, CellCentre(2, 2));
    EXPECT_EQ(PartAt(4, 1), block);
    EXPECT_EQ(block->Position(), CellCentre(4, 1));
    EXPECT_EQ(Grabs() + Releases(), 0);
    EXPECT_TRUE(puts.empty());
    EXPECT_EQ(Stored(), "<absent>");
}

TEST_F(ConstructorTest, ADragThatEndsOverTheUiIsStillDropped) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    BodyPart* block = PartAt(4, 1);
    Press(CellCentre(4, 1));
    // The UI covers the pointer only after the grab. It keeps a press from starting a drag but
    // must not keep a release from ending one, or the part would stay in hand.
    input.pointerOverUi = [](glm::vec2) { return true; };
    MoveTo(CellCentre(1, 1));
    Release(CellCentre(1, 1));
    EXPECT_EQ(PartAt(1, 1), block);
}

TEST_F(ConstructorTest, PutInCellPlacesNewPartsAndOnlyDrivenOnesEnableTheStart) {
    // The usual starting vehicle has wheels, which would set canStart from the beginning, so this
    // test starts from one block.
    store.SetString(ConstructionData::kKey, R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]})");
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ASSERT_FALSE(UIManager::Instance->canStart) << "a lone block";

    BodyPart* block = NewPart("test/Block_0");
    EXPECT_TRUE(editor->PutInCell(block, CellAt(0, 0)));
    EXPECT_FALSE(UIManager::Instance->canStart);
    EXPECT_EQ(VehicleParts().back(), block);

    BodyPart* fan = NewPart("test/Fan_0");
    EXPECT_TRUE(editor->PutInCell(fan, CellAt(0, 1)));
    EXPECT_TRUE(UIManager::Instance->canStart);
    // Nothing here asks for a save: PutInCell stores the layout itself, with new parts appended in
    // the order they were placed.
    EXPECT_EQ(Stored(), R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":0,"y":0},)"
                        R"({"partId":2,"partLvl":0,"x":0,"y":1}]})");
}

// The two refusals leave the part in different states. An occupied cell does not touch it, so the
// caller still has a usable part without a cell. A blocked cell marks it for destruction, so the
// caller must not go on using it after a false result there.
TEST_F(ConstructorTest, PutInCellRefusesAnOccupiedCellAndABlockedOneTakesNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    ScopedLogCapture log;
    BodyPart* extra = NewPart("test/Wheel_0");
    const glm::vec3 createdAt = extra->Position();
    EXPECT_FALSE(editor->PutInCell(extra, CellAt(4, 1)));
    EXPECT_TRUE(log.Contains("Cell in not empty"));
    EXPECT_EQ(extra->GetCell(), nullptr);
    EXPECT_EQ(extra->Position(), createdAt);
    EXPECT_FALSE(extra->IsDestroyPending());

    CellAt(0, 0)->Block();
    BodyPart* refused = NewPart("test/Wheel_0");
    EXPECT_FALSE(editor->PutInCell(refused, CellAt(0, 0)));
    EXPECT_TRUE(refused->IsDestroyPending());
    EXPECT_EQ(VehicleParts().size(), 4u);
    EXPECT_EQ(Stored(), kStartingLayout);
}

TEST_F(ConstructorTest, GetPartsFromNearCellsSkipsEmptyCellsAndKeepsTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    // Cell (3, 0) is empty and one pointer is null. Both are skipped, and the three parts come
    // back in the order of the arguments, not of the grid.
    const std::vector<BodyPart*> parts =
        Constructor::GetPartsFromNearCells({CellAt(5, 0), CellAt(3, 0), CellAt(4, 1), nullptr, CellAt(4, 0)});
    EXPECT_EQ(parts, (std::vector<BodyPart*>{PartAt(5, 0), PartAt(4, 1), PartAt(4, 0)}));
}

TEST_F(ConstructorTest, ThePointerMeetsTheGridPlaneWhereverTheCameraLooksFrom) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    CameraComponent* camera = CameraComponent::Main(scene);
    const glm::vec3 target(1.25f, 2.5f, 0.0f);
    // Projects the target to the screen and back onto the plane z = 0 with the camera's current
    // settings, so a correct conversion returns the target itself.
    const auto onPlane = [&] {
        const glm::vec3 s = camera->WorldToScreenPoint(target);
        return Constructor::ScreenToGridPlane(*camera, glm::vec2(s.x, s.y));
    };
    auto p = onPlane();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(glm::distance(*p, target), 0.0f, 1e-3f);
    // In a perspective view the rays through the screen are not parallel, so arithmetic that fits
    // only an orthographic camera would miss the target. The camera is also moved off the target's
    // x and y, which makes the ray slanted.
    camera->orthographic = false;
    camera->GetTransform().SetPosition(glm::vec3(2.0f, 6.0f, -12.0f));
    p = onPlane();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(glm::distance(*p, target), 0.0f, 1e-3f);
}

}  // namespace
