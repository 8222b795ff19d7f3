/*
 * Drags new parts from a palette handle on a canvas to the vehicle grid, using injected pointer
 * input spread over several frames. SetUp adds the handle to the scene, records onPut and clears
 * the stored layout, so the tests see only what the drop caused. A part dropped on a free cell
 * occupies it without joining the vehicle, while a merge with a vehicle part yields one that does
 * belong to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "build/BuildFixture.h"
#include "build/DragDrop_Item.h"
#include "engine/ui/UiSystem.h"

using namespace gr;

namespace {

// A drag handle on a canvas in the left margin, giving out blocks.
class DragDropItemTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        // Has to be assigned before BuildScene, because the handle must exist in the scene when it
        // is looked up below.
        extra = [this] {
            InstantiateJson("test/handle", R"({"name":"Palette","components":[{"type":"Canvas"}],"children":[
                {"name":"Handle","components":[
                  {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"anchoredPosition":[100,500],"sizeDelta":[120,120]},
                  {"type":"Image"},{"type":"DragDrop_Item","bodyPartPrefab":"test/Block_0"}]}]})");
        };
        ASSERT_NO_FATAL_FAILURE(BuildScene());
        handle = scene.Find("Palette/Handle")->GetComponent<DragDrop_Item>();
        editor->onPut.Subscribe([this](BodyPart* part) { puts.push_back(part); });
        // Starting the scene stores the starting layout, so the key is removed to make a later
        // save visible.
        store.DeleteKey(ConstructionData::kKey);
    }

    // Press on the handle, move in steps to the target, release there; one frame per step.
    void DragTo(const glm::vec3& target) {
        const glm::vec2 from = ui->ScreenRectOf(handle->GetObject())->Center();
        const glm::vec2 to = ScreenOf(target);
        input.InjectPointerDown(from);
        RunFrames(1);
        for (int i = 1; i <= 4; ++i) {
            // Moves a quarter of the way per frame; the fourth step is already at the target, so
            // the release adds no motion.
            input.InjectPointerMove(from + (to - from) * (float(i) / 4.0f));
            RunFrames(1);
        }
        input.InjectPointerUp(to);
        RunFrames(1);
    }

    DragDrop_Item* handle = nullptr;
    std::vector<BodyPart*> puts;
};

TEST_F(DragDropItemTest, ADraggedPartLandsInTheNearestCellWithoutJoiningTheVehicle) {
    DragTo(CellCentre(2, 2) + glm::vec3(0.3f, 0.2f, 0.0f));
    BodyPart* part = handle->draggableBodyPart.Get();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(PartAt(2, 2), part);
    EXPECT_EQ(part->Position(), CellCentre(2, 2));
    EXPECT_EQ(puts, std::vector<BodyPart*>{part});
    EXPECT_EQ(VehicleParts().size(), 4u);
    EXPECT_EQ(Stored(), "<absent>") << "nothing saved";
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 100) << "nothing charged";
}

TEST_F(DragDropItemTest, ADraggedPartMergesWithAnEqualOneAndIsDestroyedOnADifferentOne) {
    // Cell (4, 1) holds a level 0 block like the one given out, so the two become one block of
    // level 1.
    DragTo(CellCentre(4, 1));
    ASSERT_NE(PartAt(4, 1), nullptr);
    EXPECT_EQ(PartAt(4, 1)->partLvl, 1);
    EXPECT_EQ(VehicleParts().back(), PartAt(4, 1)) << "the merged part joins the vehicle";

    // Cell (4, 0) holds a wheel. The new block cannot merge with it and has no earlier cell to
    // return to.
    DragTo(CellCentre(4, 0));
    BodyPart* refused = handle->draggableBodyPart.Get();
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(refused, nullptr) << "destroyed at the end of the drop's frame";
    EXPECT_EQ(puts[1], PartAt(4, 0));
}

}  // namespace
