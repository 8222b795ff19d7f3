/*
 * Runs the game's real scene and checks its build half: the editor's wiring, the starting vehicle,
 * the shop, and a purchase followed by a merge. SetUp prepares the store, loads the scene and
 * keeps the log lines that mention build code. The tests then read the editor, the store and the
 * screen layout, or act through injected pointer input as a player would.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/lib/BuildAutomation.h"
#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/ConstructionData.h"
#include "build/Constructor.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "build/PartManager.h"
#include "build/ShopBadge.h"
#include "engine/core/Log.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UiSystem.h"
#include "support/GameFixture.h"
#include "ui/CoinsManager.h"
#include "vehicle/Body.h"
#include "vehicle/Construction.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

// The build half of the real game scene: the content's editor, catalogue, shop and part templates.
class BuildContentTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A player past the tutorial: its panel would shield the shop and the grid on level 1.
        store.SetString("TutorialData",
                        R"({"step1IsComplete":true,"step2IsComplete":true,"step3IsComplete":true,"step4IsComplete":true,)"
                        R"("step5IsComplete":true,"step6IsComplete":true,"step7IsComplete":true})");
        // The capture must exist before the load, or messages logged while the scene is being
        // built would be missed.
        ScopedLogCapture capture;
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        // A line that matches several words is added once for each, so the list's length is no
        // count of messages; the tests only ask whether it is empty.
        for (const std::string& line : capture.Sink().Lines())
            for (const char* mine : {"Constructor", "DropItem", "ConstructionData", "PartManager", "scenes/build",
                                     "effects/", "Cell in not empty", "Prefabs"})
                if (line.find(mine) != std::string::npos) buildLines.push_back(line);
    }

    // The cell is used without a null check, so x and y must lie on the grid.
    static BodyPart* PartAt(int x, int y) { return Graph::GetCell(x, y)->GetBodyPart(); }
    // ASSERT needs a void function, so a missing path is recorded as a failure and (0, 0) lets the
    // test run on.
    glm::vec2 Centre(const std::string& path) const {
        const auto rect = ui->ScreenRectOf(path);
        EXPECT_TRUE(rect.has_value()) << path;
        return rect ? rect->Center() : glm::vec2(0.0f);
    }
    // Press and release go in at the same point with no frame between them, which makes this a tap
    // and not a drag.
    void Tap(glm::vec2 p) {
        input.InjectPointerDown(p);
        input.InjectPointerUp(p);
        RunFrames(2);
    }

    std::vector<std::string> buildLines;
};

TEST_F(BuildContentTest, TheEditorIsWiredAndBuildsTheStartingVehicleFromTheCatalogue) {
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(buildLines.empty()) << buildLines.front();
    Constructor* editor = Constructor::Instance.Get();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->playerCamera.Get(), scene.Find("MainCamera")->GetComponent<CameraComponent>());
    ASSERT_NE(editor->data.Get(), nullptr);
    ASSERT_NE(editor->partManager.Get(), nullptr);
    ASSERT_NE(editor->mergeEffect.Get(), nullptr);
    EXPECT_EQ(editor->mergeEffect.Get()->Path(), "effects/MergeEffect");

    // Kind and level are collected as pairs, so a kind listed only at higher levels still fails
    // the check for level 0.
    std::set<std::pair<int, int>> pairs;
    for (const PartManager::Entry& e : editor->partManager->parts) pairs.insert({e.partId, e.partLvl});
    for (int id = 0; id < 3; ++id) EXPECT_TRUE(pairs.count({id, 0})) << "kind " << id;

    EXPECT_NE(dynamic_cast<Body*>(PartAt(4, 1)), nullptr);
    EXPECT_NE(dynamic_cast<Body*>(PartAt(5, 1)), nullptr);
    EXPECT_NE(dynamic_cast<Wheel*>(PartAt(4, 0)), nullptr);
    EXPECT_NE(dynamic_cast<Wheel*>(PartAt(5, 0)), nullptr);
    // The text is compared whole, so the order of the entries counts too: both blocks come before
    // both wheels.
    EXPECT_EQ(store.GetString(ConstructionData::kKey),
              R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1},{"partId":0,"partLvl":0,"x":5,"y":1},)"
              R"({"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0}]})");
}

TEST_F(BuildContentTest, TheShopOffersThreePartsUnderTheirOwnKeysBesideTheGrid) {
    const Json shop = DescribeBuild(scene)["shop"];
    EXPECT_EQ(shop, Json::parse(R"([{"name":"block","price":20,"mode":"coins","count":0},
        {"name":"wheel","price":30,"mode":"coins","count":0},{"name":"fan","price":40,"mode":"coins","count":0}])"));
    // Collects the three items' keys; two items sharing one would leave fewer than three in the
    // set and fail the size check at the end.
    std::set<std::string> keys;
    const std::pair<const char*, int> kinds[] = {{"Block", 0}, {"Wheel", 1}, {"Fan", 2}};
    for (const auto& [name, id] : kinds) {
        const std::string container = std::string("Shop/Items/") + name + "Item";
        Object* button = scene.Find(container + "/" + name + "Button");
        ASSERT_NE(button, nullptr) << name;
        const DropItem* item = button->GetComponent<DropItem>();
        ASSERT_NE(item, nullptr) << name;
        keys.insert(item->prefsKey);
        // The fallback of -1 tells a key that was never written from a stored count of 0.
        EXPECT_EQ(store.GetInt(item->prefsKey, -1), 0);
        int partId = -1, partLvl = -1;
        ASSERT_NE(item->partPrefab.Get(), nullptr) << name;
        ASSERT_TRUE(PartManager::DescribePart(templates, *item->partPrefab.Get(), partId, partLvl)) << name;
        EXPECT_EQ(partId, id) << name;
        EXPECT_EQ(partLvl, 0) << name;
        const Object* pips = button->FindChild(ShopBadge::kChildName);
        ASSERT_NE(pips, nullptr) << name << " shows no level";
        // Level 0 shows one pip, so the number of children is the level plus one.
        EXPECT_EQ(pips->GetTransform().ChildCount(), 1u) << name;
        const auto rect = ui->ScreenRectOf(*button);
        ASSERT_TRUE(rect.has_value()) << name;
        // Half a unit left of the centre of cell (0, 0) is taken as the grid's left edge. It is
        // projected to the screen because the button's rectangle is in screen coordinates.
        const glm::vec3 gridLeft = CameraComponent::Main(scene)->WorldToScreenPoint(Graph::GetCell(0, 0)->Position() -
                                                                                   glm::vec3(0.5f, 0.0f, 0.0f));
        EXPECT_LT(rect->max.x, gridLeft.x) << name << " lies over the grid";
    }
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(BuildContentTest, APersonBuysAWheelAndMergesTheTwoStartingWheels) {
    Tap(Centre("Shop/Items/WheelItem/WheelButton"));
    ASSERT_NE(dynamic_cast<Wheel*>(PartAt(0, 0)), nullptr);
    // The wheel cost 30, so 70 left means the player began with 100. The purchase also raises the
    // price of the next wheel from 30 to 45.
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 70);
    EXPECT_EQ(DescribeBuild(scene)["shop"][1]["price"], 45);

    const auto screen = [this](int x, int y) {
        const glm::vec3 s = CameraComponent::Main(scene)->WorldToScreenPoint(Graph::GetCell(x, y)->Position());
        return glm::vec2(s.x, s.y);
    };
    // A frame runs after each step, so that the editor meets the press, the move and the release
    // separately and takes them as a drag from (4, 0) to (5, 0).
    input.InjectPointerDown(screen(4, 0));
    RunFrames(1);
    input.InjectPointerMove(screen(5, 0));
    RunFrames(1);
    input.InjectPointerUp(screen(5, 0));
    RunFrames(1);
    // The result sits in the cell that was dropped on, one level up, and the cell the drag began
    // in is left empty.
    BodyPart* merged = PartAt(5, 0);
    ASSERT_NE(dynamic_cast<Wheel*>(merged), nullptr);
    EXPECT_EQ(merged->partLvl, 1);
    EXPECT_TRUE(Graph::GetCell(4, 0)->IsEmpty());
    Object* effect = scene.Find("MergeEffect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetComponent<ParticleSystem>()->PlayCount(), 1);
    // The merged wheel must also belong to the vehicle, as the last entry of its part list.
    EXPECT_EQ(Construction::Instance->GetParts().back(), merged);
}

}  // namespace
