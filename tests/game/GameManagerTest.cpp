/*
 * Checks how a level's controller goes from ready to victory or defeat, through its events, its
 * flags, the analytics reports and the saved level index. Tests act on the controller published as
 * GameManager::Instance and read results from the fixture's recording analytics and store. A
 * reload publishes a new controller, so pointers and subscriptions have to be renewed after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/Constructor.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "support/GameFixture.h"
#include "vehicle/Construction.h"

using namespace gr;

namespace {

const char* const kReady = R"({"state":"ready"})";
const char* const kCompleted = R"({"state":"completed"})";

// The game scene, loaded and past its first frame; counts the controller's events.
class GameManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        gm = GameManager::Instance.Get();
        ASSERT_NE(gm, nullptr);
        gm->onVictory.Subscribe([this] { ++victories; });
        gm->onDefeat.Subscribe([this] { ++defeats; });
        gm->onReady.Subscribe([this] { ++readies; });
    }

    // Set for the controller of the first load. The counters are subscribed to that one and do not
    // follow a reload.
    GameManager* gm = nullptr;
    int victories = 0;
    int defeats = 0;
    int readies = 0;
};

TEST_F(GameManagerTest, StartUpRunsAtSixtyFramesUnpausedAndReportsTheStart) {
    EXPECT_EQ(scene.GetTime().targetFrameRate, 60);
    EXPECT_EQ(gm->construction.Get(), Construction::Instance.Get());
    EXPECT_EQ(gm->levelManager.Get(), LevelManager::Instance.Get());
    ASSERT_EQ(analytics.reports.size(), 1u);
    EXPECT_EQ(analytics.reports[0], (RecordingLevelAnalytics::Report{"Level 1", kLevelStartPayload}));
}

TEST_F(GameManagerTest, AReloadFromAPausedGameStartsUnpaused) {
    gm->Pause();
    EXPECT_EQ(scene.GetTime().timeScale, 0.0f);
    gm->ReloadLevel();
    RunFrames(2);  // the load happens at the end of the first
    EXPECT_EQ(scene.GetTime().timeScale, 1.0f);
    gm = GameManager::Instance.Get();
    gm->Pause();
    gm->Resume();
    EXPECT_EQ(scene.GetTime().timeScale, 1.0f);
}

TEST_F(GameManagerTest, ReadyStartsTheDriveInOrder) {
    bool stateAtReady = false;
    // Samples the state while the event is being raised: vehicle ready, grid and background
    // hidden, editor blocked and the report sent must be done by then. Checking after Ready
    // returned would not show the order.
    gm->onReady.Subscribe([&] {
        stateAtReady = Construction::Instance->isReady && !gm->graph->ActiveSelf() && !gm->background->ActiveSelf() &&
                       Constructor::Instance->isBlock && analytics.reports.back().payload == kReady;
    });
    gm->Ready();
    EXPECT_TRUE(stateAtReady);
    EXPECT_EQ(readies, 1);
    EXPECT_EQ(analytics.CountOf("Level 1", kReady), 1);
}

TEST_F(GameManagerTest, TheFirstOutcomeDecidesTheLevel) {
    struct Case {
        const char* calls;  // V = Victory, D = Defeat
        int victories, defeats;
        bool completed;
    };
    const Case cases[] = {
        {"V", 1, 0, true}, {"D", 0, 1, false}, {"VD", 1, 0, true}, {"DV", 0, 1, false},
        {"VV", 1, 0, true}, {"DD", 0, 1, false}, {"DVDV", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // An earlier case may have won and saved index 1; back at 0 the reload plays Level 1, the
        // name the counts below look for.
        store.SetInt("CurLevel", 0);
        gm->ReloadLevel();
        RunFrames(2);  // the load happens at the end of the first
        gm = GameManager::Instance.Get();
        int v = 0, d = 0;
        gm->onVictory.Subscribe([&] { ++v; });
        gm->onDefeat.Subscribe([&] { ++d; });
        // Drops the start report and the completions of earlier cases, so CountOf sees this case
        // alone.
        analytics.Clear();
        std::string calls = c.calls;
        for (char call : calls) call == 'V' ? gm->Victory() : gm->Defeat();
        EXPECT_EQ(v, c.victories);
        EXPECT_EQ(d, c.defeats);
        // The flags record the calls, not the outcome: after DV both are true although onDefeat
        // alone was raised, and the level is neither reported as completed nor saved.
        EXPECT_EQ(gm->isVictory, calls.find('V') != std::string::npos);
        EXPECT_EQ(gm->isDefeat, calls.find('D') != std::string::npos);
        EXPECT_EQ(analytics.CountOf("Level 1", kCompleted), c.completed ? 1 : 0);
        EXPECT_EQ(store.GetInt("CurLevel", -1), c.completed ? 1 : 0);
    }
}

TEST_F(GameManagerTest, VictorySubscribersRunBeforeTheCompletionIsReportedAndSaved) {
    // Both start at values the checks reject, so a subscriber that is not called fails the test.
    bool reportedBefore = true;
    int savedBefore = -1;
    gm->onVictory.Subscribe([&] {
        reportedBefore = analytics.CountOf("Level 1", kCompleted) > 0;
        savedBefore = store.GetInt("CurLevel", -1);
    });
    gm->Victory();
    EXPECT_FALSE(reportedBefore);
    EXPECT_EQ(savedBefore, 0);
    EXPECT_EQ(analytics.CountOf("Level 1", kCompleted), 1);
    EXPECT_EQ(store.GetInt("CurLevel", -1), 1);
    // The number reported is that of the level just won, and it stays so until the reload.
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
}

TEST_F(GameManagerTest, TheVehicleCrashIsTheDefeat) {
    Construction::Instance->onConstructionCrashed.Invoke();
    EXPECT_TRUE(gm->isDefeat);
    EXPECT_EQ(defeats, 1);
}

TEST_F(GameManagerTest, ADefeatBeforeReadyCountsAndALaterFinishRaisesNothing) {
    gm->Defeat();
    EXPECT_EQ(defeats, 1);
    // Ready after the defeat does not reopen the level: the later Victory raises no event, reports
    // no completion and leaves the index at 0.
    gm->Ready();
    gm->Victory();
    EXPECT_EQ(victories, 0);
    EXPECT_EQ(analytics.CountOf("Level 1", kCompleted), 0);
    EXPECT_EQ(store.GetInt("CurLevel", -1), 0);
}

TEST_F(GameManagerTest, ReloadAfterAWinPlaysTheNextLevelOtherwiseTheSameOne) {
    gm->Defeat();
    gm->ReloadLevel();
    RunFrames(2);  // the load happens at the end of the first
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
    // One start from the first load and one from the reload: the defeat left the index at 0, which
    // is Level 1.
    EXPECT_EQ(analytics.CountOf("Level 1", kLevelStartPayload), 2);

    // Called through Instance because gm still points at the controller from before the reload.
    GameManager::Instance->Victory();
    GameManager::Instance->ReloadLevel();
    RunFrames(2);  // the load happens at the end of the first
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
    EXPECT_EQ(analytics.reports.back(), (RecordingLevelAnalytics::Report{"Level 2", kLevelStartPayload}));
    EXPECT_FALSE(GameManager::Instance->isVictory);
    EXPECT_FALSE(GameManager::Instance->isDefeat);
}

// A controller alone with its vehicle and level selection: nothing else listens to it.
class BareGameManagerTest : public GameFixture {};

TEST_F(BareGameManagerTest, EventsWithoutSubscribersAndWithoutAnalyticsDoNothing) {
    // Withdraws the recording service, so the controller has to run with no analytics and the
    // report list stays empty.
    scene.Provide<LevelAnalytics>(nullptr);
    MakeComponent<Construction>("Vehicle");
    MakeComponent<LevelManager>("Levels");
    MakeComponent<Constructor>("Editor");
    // Built bare, with no graph or background assigned, so Ready has to do without them.
    GameManager* bare = MakeComponent<GameManager>("Game");
    RunFrames(1);
    bare->Ready();
    bare->Victory();
    bare->Defeat();
    EXPECT_TRUE(bare->isVictory);
    EXPECT_TRUE(Construction::Instance->isReady);
    EXPECT_EQ(store.GetInt("CurLevel", -1), 1);
    EXPECT_TRUE(analytics.reports.empty());
}

}  // namespace
