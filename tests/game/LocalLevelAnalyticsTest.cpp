/*
 * Stores level events through LocalLevelAnalytics and reads them back from an event log on an
 * in-memory SQLite database. One test calls the service directly; the other provides it to the
 * scene and drives GameManager.
 */
#include <gtest/gtest.h>

#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteEventLog.h"
#include "game/GameManager.h"
#include "services/local/LocalLevelAnalytics.h"
#include "support/GameFixture.h"

using namespace gr;

namespace {

class LocalLevelAnalyticsTest : public GameFixture {
protected:
    // Members are built in the order declared and each takes the one above it, so keep this order.
    std::shared_ptr<SqliteDatabase> db = SqliteDatabase::OpenInMemory({SqliteEventLog::Table()});
    SqliteEventLog events{db};
    LocalLevelAnalytics level{events};
};

TEST_F(LocalLevelAnalyticsTest, QueuesLevelEventsUnderTheLevelService) {
    level.ReportEvent("Level 3", R"({"state":"ready"})");
    const auto all = events.ReadAll();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].service, "level");
    EXPECT_EQ(all[0].name, "Level 3");
    EXPECT_EQ(all[0].payload, R"({"state":"ready"})");
}

TEST_F(LocalLevelAnalyticsTest, ALevelPlayedThroughLeavesItsEventsInOrder) {
    // Provided before the scene loads: the "start" event checked below comes without a call from
    // the test.
    scene.Provide<LevelAnalytics>(&level);
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    GameManager::Instance->Ready();
    GameManager::Instance->Victory();
    const auto all = events.ReadAll();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].payload, R"({"state":"start"})");
    EXPECT_EQ(all[1].payload, R"({"state":"ready"})");
    EXPECT_EQ(all[2].payload, R"({"state":"completed"})");
    for (const auto& e : all) EXPECT_EQ(e.name, "Level 1");
}

}  // namespace
