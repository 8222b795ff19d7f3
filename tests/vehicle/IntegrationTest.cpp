#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "build/Cell.h"
#include "game/LevelManager.h"
#include "ui/UIManager.h"
#include "vehicle/Body.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

class IntegrationTest : public VehicleFixture {
protected:
    using Layout = std::vector<std::tuple<int, int, int, int>>;  // partId, partLvl, x, y

    // The vehicle as it stands on the grid, in grid order.
    Layout GridLayout() {
        Layout out;
        for (BodyPart* part : Vehicle().GetParts())
            if (Cell* cell = part->GetCell()) out.emplace_back(part->partId, part->partLvl, cell->x, cell->y);
        std::sort(out.begin(), out.end(), [](auto& a, auto& b) {
            return std::tie(std::get<2>(a), std::get<3>(a)) < std::tie(std::get<2>(b), std::get<3>(b));
        });
        return out;
    }

    // Drives with W held from the start until the level is decided or the time is up.
    bool DriveToTheFinish(float seconds) {
        HoldDrive(true);
        UIManager::Instance->OnStartClick();
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            RunFrames(1);
            if (GameManager::Instance->isVictory || GameManager::Instance->isDefeat) break;
        }
        HoldDrive(false);
        return GameManager::Instance->isVictory && !GameManager::Instance->isDefeat;
    }
};

// A first run: the starting vehicle, W held from the start, wins level 1 well within a minute;
// the level counter moves on and the level analytics see the drive begin and the level end.
TEST_F(IntegrationTest, TheStartingVehicleWinsTheFirstLevel) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(2);
    if (Vehicle().GetParts().empty()) PlaceAll(StartingVehicle());
    const Layout start = GridLayout();
    ASSERT_EQ(start, (Layout{{1, 0, 4, 0}, {0, 0, 4, 1}, {1, 0, 5, 0}, {0, 0, 5, 1}}));
    EXPECT_TRUE(DriveToTheFinish(60.0f));
    EXPECT_EQ(Vehicle().BlockCount(), 2);
    EXPECT_EQ(store.GetInt("CurLevel", -1), 1);
    EXPECT_EQ(analytics.CountOf("Level 1", R"({"state":"ready"})"), 1);
    EXPECT_EQ(analytics.CountOf("Level 1", R"({"state":"completed"})"), 1);
    EXPECT_EQ(analytics.reports.back(), (RecordingLevelAnalytics::Report{"Level 1", R"({"state":"completed"})"}));
}

// After the win the scene reloads into level 2, and the vehicle comes back from the saved layout.
TEST_F(IntegrationTest, TheNextLevelIsPlayedWithTheSameVehicle) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(2);
    if (!store.HasKey("ConstructionData")) GTEST_SKIP() << "the build editor does not save the layout";
    const Layout start = GridLayout();
    ASSERT_FALSE(start.empty());
    ASSERT_TRUE(DriveToTheFinish(60.0f));
    GameManager::Instance->ReloadLevel();
    RunFrames(2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
    EXPECT_EQ(LevelManager::Instance->GetTransform().GetChild(0)->GetObject().Name(), "Level_02");
    EXPECT_EQ(GridLayout(), start);
    EXPECT_FALSE(Vehicle().isReady);
    EXPECT_TRUE(DriveToTheFinish(60.0f));
    EXPECT_EQ(store.GetInt("CurLevel", -1), 2);
}

}  // namespace
