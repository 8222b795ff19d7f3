/*
 * Checks how a saved level index becomes a built level. The LevelChoice tests call ChooseTemplate
 * alone, with no scene; the fixture's tests store an index in "CurLevel", load a small scene made
 * in memory and look at what stands under the selection. Between loads the store carries the
 * index, while static counters carry the number of tries until ResetClassState. CurrentLevel is
 * one-based, so it reads one more than the index in play.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "engine/render/SkyBox.h"
#include "support/GameFixture.h"
#include "ui/AudioManager.h"

using namespace gr;

namespace {

TEST(LevelChoice, AuthoredLevelsThenTheFixedSequenceThenRandom) {
    struct Case {
        int templates, level, expected;
    };
    // An index below the template count picks itself. From there up to level 34 the fixed sequence
    // 13, 10, 15, 9, 12, 18, 23, 11, 14, 20 is read at position level minus templates: with 25
    // templates level 27 is position 2, giving 15, and with 30 templates level 32 gives the same.
    // With 35 templates the sequence is not reached at all.
    const Case cases[] = {
        {25, 0, 0},   {25, 24, 24}, {25, 25, 13}, {25, 26, 10}, {25, 27, 15}, {25, 28, 9},  {25, 29, 12},
        {25, 30, 18}, {25, 31, 23}, {25, 32, 11}, {25, 33, 14}, {25, 34, 20}, {30, 29, 29}, {30, 30, 13},
        {30, 31, 10}, {30, 32, 15}, {30, 33, 9},  {30, 34, 12}, {35, 34, 34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelManager::ChooseTemplate(c.level, c.templates), c.expected) << c.templates << " templates, level " << c.level;
}

TEST(LevelChoice, TheSequencePositionGoesToTheLog) {
    ScopedLogCapture log;
    LevelManager::ChooseTemplate(27, 25);
    // 27 - 25 = 2, counted from zero.
    EXPECT_TRUE(log.Contains("position 2"));
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

TEST(LevelChoice, PastTheSequenceEveryTemplateButTheFirstFiveIsDrawn) {
    // A fixed seed makes the draws the same on every run.
    LevelManager::SeedRandom(7);
    // Level 35 is the first past the sequence, whatever the template count. The last two rows have
    // no sequence before the random part, as their templates reach level 34 or beyond.
    const int cases[][2] = {{25, 35}, {25, 1000}, {30, 35}, {35, 35}, {40, 45}};
    for (auto [templates, level] : cases) {
        std::set<int> drawn;
        // At most 35 values are possible, so 2000 draws leave practically no chance of missing
        // one.
        for (int i = 0; i < 2000; ++i) drawn.insert(LevelManager::ChooseTemplate(level, templates));
        EXPECT_EQ(*drawn.begin(), 5) << templates << " templates, level " << level;
        EXPECT_EQ(*drawn.rbegin(), templates - 1) << templates << " templates, level " << level;
        // With 25 templates the draw covers 5 to 24, which is 20 values. Together with the
        // smallest and largest this shows there are no gaps.
        EXPECT_EQ(int(drawn.size()), templates - 5) << templates << " templates, level " << level;
    }
}

// With 12 templates the fixed sequence would name some that do not exist, such as 13 or 23. The
// loop covers all three ways of choosing.
TEST(LevelChoice, TooFewTemplatesNeverPickOneThatIsMissing) {
    ScopedLogCapture log;
    for (int level = 0; level < 50; ++level) {
        const int t = LevelManager::ChooseTemplate(level, 12);
        EXPECT_GE(t, 0);
        EXPECT_LT(t, 12);
    }
    EXPECT_TRUE(log.Contains("at least 25"));
    // -1 stands for no template at all, as there is no valid index to return.
    EXPECT_EQ(LevelManager::ChooseTemplate(0, 0), -1);
}

// A level selection over small in-memory level templates ("Lvl_00".. ), each a Level root.
class LevelManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string levels;
        for (int i = 0; i < kLevels; ++i) {
            const std::string path = fmt::format("test/Lvl_{:02d}", i);
            // Doubled braces are fmt's way to write a single one. The values follow from i so that
            // tests can foretell them: i = 7 gives "Lvl_07", tune_1 (7 % 3) and a red of 0.7 in
            // the top colour.
            templates.Add(path, *ParseJson(fmt::format(
                R"({{"name": "Lvl_{:02d}", "position": [1, 2, 3], "components": [{{"type": "Level",
                    "backgroundMusic": "tune_{}", "topColor": [0.{}, 0, 0, 1], "bottomColor": [0, 0, 0.5, 1],
                    "skyboxMaterial": "/Sky"}}]}})",
                i, i % 3, i % 10)));
            // Builds the inside of a JSON array, with a comma before every path but the first.
            levels += (i ? ", \"" : "\"") + path + "\"";
        }
        // The selection stands at x = 10 so that a level's local pose can be told from its world
        // pose.
        templates.Add("test/levels_scene", *ParseJson(R"({"objects": [
            {"name": "Sky", "components": [{"type": "SkyBox"}]},
            {"name": "Levels", "position": [10, 0, 0], "components": [{"type": "LevelManager", "levels": [)" + levels +
                                                     R"(]}]},
            {"name": "Audio", "components": [{"type": "AudioManager", "backgroundSource": "Music"}],
             "children": [{"name": "Music", "components": [{"type": "SoundSource", "loop": true}]}]}]})"));
        scene.SetSceneList({"test/levels_scene"});
        // One clip for each name that i % 3 can give.
        for (int i = 0; i < 3; ++i) clips.Add(AudioClip(fmt::format("tune_{}", i), std::vector<float>(4800, 0.1f)));
    }

    // Loads (or reloads) the scene and lets its first frame run.
    void Load() {
        // A negative index means no scene is loaded yet, so the first load is done at once and one
        // frame follows. Later loads wait for the end of a frame and need two.
        if (scene.ActiveSceneIndex() < 0) {
            // A failed ASSERT leaves only this function, so the calling test still goes on.
            ASSERT_TRUE(scene.LoadSceneNow(0));
            RunFrames(1);
        } else {
            scene.LoadScene(0);
            RunFrames(2);
        }
    }

    // Name of the level built under the selection.
    std::string Built() const {
        Object* root = LevelManager::Instance ? &LevelManager::Instance->GetObject() : nullptr;
        // More than one child also gives an empty name, so a level left over from the load before
        // shows up as a failure.
        if (!root || root->GetTransform().ChildCount() != 1) return "";
        return root->GetTransform().GetChild(0)->GetObject().Name();
    }

    static constexpr int kLevels = 25;
};

TEST_F(LevelManagerTest, AFreshInstallStoresLevelZeroAndPlaysTheFirstTemplate) {
    Load();
    EXPECT_EQ(store.GetInt("CurLevel", -1), 0);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
    EXPECT_EQ(Built(), "Lvl_00");
}

TEST_F(LevelManagerTest, TheSavedIndexChoosesTheTemplate) {
    // The last two rows are past the 25 templates: index 25 is position 0 of the fixed sequence
    // and 34 its last, position 9.
    const int cases[][2] = {{3, 3}, {24, 24}, {25, 13}, {34, 20}};
    for (auto [saved, expected] : cases) {
        store.SetInt("CurLevel", saved);
        Load();
        EXPECT_EQ(Built(), fmt::format("Lvl_{:02d}", expected)) << "saved " << saved;
        EXPECT_EQ(LevelManager::Instance->CurrentLevel(), saved + 1);
    }
}

TEST_F(LevelManagerTest, TheLevelIsBuiltUnderTheSelectionWithItsOwnLocalPose) {
    Load();
    Transform* level = LevelManager::Instance->GetTransform().GetChild(0);
    ASSERT_NE(level, nullptr);
    const glm::vec3 p = level->Position();
    // Parent (10, 0, 0) plus the template's own (1, 2, 3) gives (11, 2, 3).
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

TEST_F(LevelManagerTest, TryCountCountsLoadsOfTheSameIndexInARow) {
    // Program start: previousLevelId is 0, so a player on saved index 0 counts 1 at once.
    Load();
    EXPECT_EQ(LevelManager::TryCount(), 1);
    Load();
    EXPECT_EQ(LevelManager::TryCount(), 2);

    // Stores index 1, which differs from the last one loaded, so the next load counts 0 and each
    // repeat after it adds one.
    LevelManager::Instance->NextLevel();
    Load();
    EXPECT_EQ(LevelManager::TryCount(), 0);
    for (int expected : {1, 2, 3}) {
        Load();
        EXPECT_EQ(LevelManager::TryCount(), expected);
    }
}

// The remembered index starts at 0, so a first load on 6 is a change and not a repeat.
TEST_F(LevelManagerTest, ACountStartsAtZeroOnAnyOtherSavedIndex) {
    store.SetInt("CurLevel", 6);
    Load();
    EXPECT_EQ(LevelManager::TryCount(), 0);
}

TEST_F(LevelManagerTest, NextLevelWritesTheStoreOnly) {
    store.SetInt("CurLevel", 4);
    Load();
    LevelManager::Instance->NextLevel();
    EXPECT_EQ(store.GetInt("CurLevel", -1), 5);
    // Still 4 + 1 although the store says 5: the level in play changes only with the next load.
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 5);
    Load();
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 6);
}

// A stored index outside what a level number can show is brought into range (once, logged), and
// a win on the last index stays there instead of overflowing.
TEST_F(LevelManagerTest, TheLevelIndexSaturates) {
    struct Case {
        int stored;
        int playing;
    };
    // The highest index is 2147483646, because the shown number is one more and must still fit an
    // int. The last row is the smallest int, written as a subtraction because the literal
    // 2147483648 does not fit an int.
    const Case cases[] = {{2147483647, 2147483646}, {2147483646, 2147483646}, {-5, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.SetInt("CurLevel", c.stored);
        Load();
        EXPECT_EQ(LevelManager::Instance->CurrentLevel(), c.playing + 1);
        // The corrected index is written back, so the store no longer holds the value out of
        // range.
        EXPECT_EQ(store.GetInt("CurLevel", -1), c.playing);
        LevelManager::Instance->NextLevel();
        // From 0 this gives 1; from 2147483646 the sum 2147483647 is cut back to 2147483646.
        EXPECT_EQ(store.GetInt("CurLevel", -1), std::min(c.playing + 1, 2147483646));
        EXPECT_FALSE(Built().empty());
    }
}

TEST_F(LevelManagerTest, TheCountersSurviveReloadsButNotAProgramStart) {
    store.SetInt("CurLevel", 9);
    Load();
    Load();
    // The first load of index 9 counts 0 and the second counts 1.
    EXPECT_EQ(LevelManager::TryCount(), 1);
    // Stands for a new program start: the static counters go back to zero although the store keeps
    // its 9.
    Scene::ResetClassState();
    EXPECT_EQ(LevelManager::TryCount(), 0);
    EXPECT_EQ(LevelManager::currentLevelId, 0);
    EXPECT_EQ(LevelManager::Instance.Get(), nullptr);
}

TEST_F(LevelManagerTest, TheLevelColoursTheSkyAndStartsItsMusic) {
    // Template 7 has the red 0.7 and, as 7 % 3 is 1, the clip tune_1.
    store.SetInt("CurLevel", 7);
    Load();
    SkyBox* sky = scene.Find("Sky")->GetComponent<SkyBox>();
    // The fallback of -1 is no colour a level uses, so a property that was not set cannot pass.
    EXPECT_EQ(sky->GetMaterial().GetColor("_TopColor", Color(-1.0f)), Color(0.7f, 0, 0, 1));
    EXPECT_EQ(sky->GetMaterial().GetColor("_BottomColor", Color(-1.0f)), Color(0, 0, 0.5f, 1));
    ASSERT_EQ(audio.Played().size(), 1u);
    EXPECT_EQ(audio.Played()[0].clip, "tune_1");
    EXPECT_FALSE(audio.Played()[0].oneShot);
    // Looping is set on the scene's "Music" source, not by the level.
    EXPECT_TRUE(audio.Played()[0].loop);
}

TEST_F(LevelManagerTest, WithoutTemplatesNothingIsBuiltAndTheCountStillMoves) {
    templates.Add("test/empty_levels", *ParseJson(R"({"objects": [{"name": "Levels",
        "components": [{"type": "LevelManager"}]}]})"));
    scene.SetSceneList({"test/empty_levels"});
    ScopedLogCapture log;
    Load();
    EXPECT_EQ(Built(), "");
    EXPECT_TRUE(log.Contains("no level template"));
    // Saved index 0 equals the starting value, so the load counts as a try even though nothing was
    // built.
    EXPECT_EQ(LevelManager::TryCount(), 1);
}

}  // namespace
