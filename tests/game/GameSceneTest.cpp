/*
 * Loads the real game scene and checks it as a whole: what a first run stores and reports, how
 * references resolve, how a won level leads to the next, and that the level templates can be
 * built. Managers are reached through their static Instance pointers, which a reload publishes
 * again. A scene load or the victory card takes effect after frames have run, not at the call.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "build/Constructor.h"
#include "build/Graph.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "game/FinishArea.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "engine/render/SkyBox.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "support/GameFixture.h"
#include "ui/AudioManager.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"
#include "vehicle/Construction.h"

using namespace gr;

namespace {


class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, AFirstRunSetsUpTheStoreAndReportsOneStart) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(120);
    EXPECT_EQ(store.GetInt("CurLevel", -1), 0);
    EXPECT_EQ(store.GetInt("Sound", -1), 1);
    EXPECT_EQ(store.GetInt("Coins", -1), 100);
    ASSERT_EQ(analytics.reports.size(), 1u);
    EXPECT_EQ(analytics.reports[0], (RecordingLevelAnalytics::Report{"Level 1", kLevelStartPayload}));
    EXPECT_EQ(LevelManager::TryCount(), 1);  // saved index 0 equals the counter's starting value
    EXPECT_TRUE(AudioManager::Instance->SoundIsOn());
    EXPECT_FALSE(AudioListener::IsPaused());

    // Reloading without a win keeps index 0, so Level 1 is reported again and the try count rises
    // from 1 to 2.
    scene.LoadScene(scene.ActiveSceneIndex());
    RunFrames(2);
    EXPECT_EQ(analytics.CountOf("Level 1", kLevelStartPayload), 2);
    EXPECT_EQ(analytics.reports.size(), 2u);
    EXPECT_EQ(LevelManager::TryCount(), 2);
}

TEST_F(GameSceneTest, TheSceneIsWiredTogether) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->graph.Get(), scene.Find("Graph"));
    EXPECT_EQ(gm->background.Get(), scene.Find("Background"));
    EXPECT_EQ(int(LevelManager::Instance->levels.size()), 25);
    EXPECT_EQ(Graph::GetNoOccupiedCell(), Graph::GetCell(0, 0));
    ASSERT_NE(AudioManager::Instance->source.Get(), nullptr);
    ASSERT_NE(AudioManager::Instance->backgroundSource.Get(), nullptr);
    EXPECT_NE(AudioManager::Instance->source.Get(), AudioManager::Instance->backgroundSource.Get());
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 100);
    ASSERT_NE(FinishArea::Instance.Get(), nullptr);
    EXPECT_NE(FinishArea::Instance->confetti.Get(), nullptr);
    // The finish hangs below the level manager, where the current level is built.
    EXPECT_TRUE(FinishArea::Instance->GetObject().GetTransform().IsChildOf(&LevelManager::Instance->GetTransform()));
}

TEST_F(GameSceneTest, AWonLevelIsFollowedByTheNextTemplate) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    UIManager::Instance->OnStartClick();
    EXPECT_TRUE(Construction::Instance->isReady);
    GameManager::Instance->Victory();
    // The card appears after a delay. The cast drops a partial frame, and the added tenth of a
    // second makes up for it.
    RunFrames(int((UIManager::Instance->victoryScreenDelay + 0.1f) / kFrameTime));
    EXPECT_EQ(UIManager::Instance->victoriesShown, 1);
    UIManager::Instance->OnContinueClick();
    RunFrames(2);
    ASSERT_NE(LevelManager::Instance->GetTransform().GetChild(0), nullptr);
    EXPECT_EQ(LevelManager::Instance->GetTransform().GetChild(0)->GetObject().Name(), "Level_02");
    EXPECT_EQ(analytics.reports.back(), (RecordingLevelAnalytics::Report{"Level 2", kLevelStartPayload}));
    // A level not tried before starts the count at 0; Level 1 showed 1 on its first attempt
    // because its index matches the counter's starting value.
    EXPECT_EQ(LevelManager::TryCount(), 0);
    // The wallet stored its balance again at the end of the level.
    EXPECT_EQ(store.GetInt("Coins", -1), 100);
}

// A level plays out the same whatever ran before it: how long the last drive went on (a victory
// card that waits, a player who reads it) must not change the next one.
TEST_F(GameSceneTest, ADriveDoesNotDependOnWhatRanBeforeTheLoad) {
    ASSERT_TRUE(LoadGameScene());
    const auto drive = [&] {
        RunFrames(10);
        UIManager::Instance->OnStartClick();
        input.InjectKey(Key::W, true);
        RunFrames(600);
        // The fixture's input outlives the scene, so a key left down would still be held in the
        // next drive.
        input.InjectKey(Key::W, false);
        return Construction::Instance->GetConstructionPosition();
    };
    // Lets the finished drive run on for some frames, then loads. The single frame after the
    // request performs the load at its end, so the next drive begins with the new scene's first
    // frame.
    const auto reloadAfter = [&](int extraFrames) {
        RunFrames(extraFrames);
        scene.LoadScene(scene.ActiveSceneIndex());
        RunFrames(1);
    };
    // The first attempt of a fresh save differs on its own (the tutorial's first steps), so the
    // reference is a replay.
    drive();
    reloadAfter(0);
    const glm::vec3 first = drive();
    // Guards the comparison: a vehicle that did not move would end at the same place whatever ran
    // before.
    ASSERT_GT(first.x, 20.0f) << "the starting vehicle drives";
    for (const int extraFrames : {1, 37, 73}) {
        SCOPED_TRACE(extraFrames);
        reloadAfter(extraFrames);
        const glm::vec3 again = drive();
        // Compared exactly, without a tolerance: even a tiny drift means that something survived
        // the load.
        EXPECT_EQ(again.x, first.x);
        EXPECT_EQ(again.y, first.y);
    }
}

TEST_F(GameSceneTest, AProgramStartForgetsEveryManager) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    // Eight Instance pointers and the grid's cells, read anew at each call, hence nine values.
    const auto published = [] {
        return std::vector<bool>{bool(GameManager::Instance), bool(FinishArea::Instance), bool(LevelManager::Instance),
                                 bool(Constructor::Instance), bool(Construction::Instance), bool(CoinsManager::Instance),
                                 bool(AudioManager::Instance), bool(UIManager::Instance), !Graph::GetCells().empty()};
    };
    EXPECT_EQ(published(), std::vector<bool>(9, true));
    // This state belongs to the classes, not to the scene, so the call clears it while the scene
    // still exists.
    Scene::ResetClassState();
    EXPECT_EQ(published(), std::vector<bool>(9, false));
}

// With the content's clips: nothing is missing, unknown or unresolved, and the level's music plays.
TEST_F(GameSceneTest, TheSceneBuildsCleanlyWithTheContentClips) {
    ASSERT_GT(clips.LoadFolder(std::string(GR_CONTENT_DIR) + "/audio"), 0);
    // Capturing starts after the clips are loaded, so it covers building the scene and the frames
    // that follow.
    ScopedLogCapture log;
    ASSERT_TRUE(LoadGameScene());
    RunFrames(120);
    const auto problems = log.Sink().Problems();
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(audio.CountOf("music_1", true), 1);
    EXPECT_TRUE(AudioManager::Instance->backgroundSource->IsPlaying());
    AudioManager::Instance->Grab();
    GameManager::Instance->Victory();
    EXPECT_EQ(audio.CountOf("grab", true), 1);
    EXPECT_EQ(audio.CountOf("victory", true), 1);
}

// Every level template: a Level root naming the scene's sky, the music of its theme (five levels
// each), and a finish.
TEST_F(GameSceneTest, LevelTemplatesArePlayableInFileNameOrder) {
    const auto levels = templates.LoadAll("levels");
    ASSERT_GE(levels.size(), 25u);
    ASSERT_TRUE(LoadGameScene());
    RunFrames(1);
    std::set<std::string> palettes;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i]->Path());
        EXPECT_EQ(LevelManager::Instance->levels[i].Get(), levels[i]);
        Object* root = scene.Instantiate(*levels[i]);
        ASSERT_NE(root, nullptr);
        Level* level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->skyboxMaterial.Get(), scene.Find("Sky")->GetComponent<SkyBox>());
        // i / 5 picks the theme's digit: levels 0 to 4 use music_1, 5 to 9 music_2, 10 to 14
        // music_5, 15 to 19 music_3 and 20 to 24 music_4.
        EXPECT_EQ(level->backgroundMusic, fmt::format("music_{}", "12534"[i / 5]));
        EXPECT_NE(root->GetComponentInChildren<FinishArea>(), nullptr);
        const Color& t = level->topColor;
        const Color& b = level->bottomColor;
        // Both colours go into one text key, so levels that share a palette collapse to one entry
        // in the set.
        palettes.insert(fmt::format("{} {} {} / {} {} {}", t.x, t.y, t.z, b.x, b.y, b.z));
        // Removed at once so the next template is not built beside this one.
        scene.DestroyImmediate(root);
    }
    EXPECT_EQ(palettes.size(), 5u);
}

}  // namespace
