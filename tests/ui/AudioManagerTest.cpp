/*
 * Checks that the stored "Sound" value, the global AudioListener state and the clips that
 * AudioManager plays agree with one another. The fixture registers its clips before the scene
 * loads, and a test that needs a particular store, listener or library state sets it before
 * loading too. Load then runs one frame and fetches the manager, and the played records show what
 * was started and how.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "game/GameManager.h"
#include "support/GameFixture.h"
#include "ui/AudioManager.h"

using namespace gr;

namespace {

// The game scene with short silent clips under the names it uses.
class AudioManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        for (const char* name : {"victory", "defeat", "build", "grab", "release", "music_1"})
            clips.Add(AudioClip(name, std::vector<float>(4800, 0.0f)));
    }

    void Load() {
        // A failed ASSERT returns from this helper only, not from the test that called it, so that
        // test would go on with `am` unset.
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        am = AudioManager::Instance.Get();
        ASSERT_NE(am, nullptr);
    }

    AudioManager* am = nullptr;
};

TEST_F(AudioManagerTest, AFirstRunStoresSoundOnAndStartsWithSound) {
    // Both listener values start opposite to the expected ones, so the test passes only if
    // starting with sound on writes pause and volume alike.
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.0f);
    Load();
    // The fallback -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(store.GetInt("Sound", -1), 1);
    EXPECT_TRUE(am->SoundIsOn());
    EXPECT_FALSE(AudioListener::IsPaused());
    EXPECT_EQ(AudioListener::Volume(), 1.0f);
    EXPECT_EQ(audio.CountOf("music_1", true), 1);
}

TEST_F(AudioManagerTest, WithSoundOffTheLevelStartsSilentMusicIncluded) {
    store.SetInt("Sound", 0);
    Load();
    EXPECT_FALSE(am->SoundIsOn());
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_EQ(AudioListener::Volume(), 0.0f);
    EXPECT_EQ(audio.CountOf("music_1"), 1);
    // The music is still started while the sound is off: it counts once without the `true`
    // argument and zero times with it.
    EXPECT_EQ(audio.CountOf("music_1", true), 0);
    am->Grab();
    am->Release();
    EXPECT_EQ(audio.CountOf("grab", true) + audio.CountOf("release", true), 0);
}

TEST_F(AudioManagerTest, AnUnknownStoredValueLeavesEverythingAlone) {
    store.SetInt("Sound", 5);
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.25f);
    int changes = 0;
    ASSERT_TRUE(LoadGameScene());
    // Subscribing between the load and the first frame catches a notice sent during that frame,
    // which is why this test doesn't use Load.
    AudioManager::Instance->onSoundChanged.Subscribe([&] { ++changes; });
    RunFrames(1);
    EXPECT_FALSE(AudioManager::Instance->SoundIsOn());
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_EQ(AudioListener::Volume(), 0.25f);
    EXPECT_EQ(store.GetInt("Sound", -1), 5);
    EXPECT_EQ(changes, 0);
}

TEST_F(AudioManagerTest, SwitchingStoresAppliesAndAnnouncesInOneStep) {
    Load();
    struct Seen {
        int stored;
        bool paused, on;
    };
    std::vector<Seen> seen;
    // The listener samples store, pause and flag at the moment of the notice, so a value written
    // after the announcement would show up as stale.
    am->onSoundChanged.Subscribe([&] { seen.push_back({store.GetInt("Sound", -1), AudioListener::IsPaused(), am->SoundIsOn()}); });
    am->SoundOff();
    am->SoundOn();
    am->SoundOn();
    // The repeated SoundOn is announced as well, giving three records: off, on, on.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].stored, 0);
    EXPECT_TRUE(seen[0].paused);
    EXPECT_FALSE(seen[0].on);
    for (int i : {1, 2}) {
        EXPECT_EQ(seen[i].stored, 1);
        EXPECT_FALSE(seen[i].paused);
        EXPECT_TRUE(seen[i].on);
    }
}

TEST_F(AudioManagerTest, EffectsPlayAsOneShotsOnTheEffectsSource) {
    Load();
    // Drops the music started by the load, which would otherwise be the first record and not a
    // one-shot.
    audio.ClearPlayed();
    am->Victory();
    am->Defeat();
    am->Build();
    am->Grab();
    am->Release();
    am->Grab();
    std::vector<std::string> names;
    for (const PlayRecord& r : audio.Played()) {
        EXPECT_TRUE(r.oneShot) << r.clip;
        names.push_back(r.clip);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"victory", "defeat", "build", "grab", "release", "grab"}));
    // No frame runs between the calls, so all six overlap, and the second "grab" counts beside the
    // first instead of replacing it.
    EXPECT_EQ(am->source->Source().OneShotsPlaying(), 6u);
    EXPECT_TRUE(am->backgroundSource->IsPlaying());
}

TEST_F(AudioManagerTest, TheOutcomeOfTheLevelIsHeard) {
    for (bool won : {true, false}) {
        Load();
        audio.ClearPlayed();
        won ? GameManager::Instance->Victory() : GameManager::Instance->Defeat();
        EXPECT_EQ(audio.CountOf("victory", true), won ? 1 : 0);
        EXPECT_EQ(audio.CountOf("defeat", true), won ? 0 : 1);
    }
}

TEST_F(AudioManagerTest, MusicRestartsFromTheBeginningOnTheMusicSource) {
    Load();
    clips.Add(AudioClip("music_2", std::vector<float>(4800, 0.0f)));
    audio.ClearPlayed();
    am->SetBackgroundMusic("music_2");
    // Asking for the same clip again must start it again, hence two records rather than one.
    am->SetBackgroundMusic("music_2");
    ASSERT_EQ(audio.Played().size(), 2u);
    for (const PlayRecord& r : audio.Played()) {
        EXPECT_EQ(r.clip, "music_2");
        EXPECT_FALSE(r.oneShot);
        EXPECT_TRUE(r.loop);
    }
    EXPECT_EQ(am->backgroundSource->Clip()->Name(), "music_2");
}

TEST_F(AudioManagerTest, MissingClipsOrLibraryAreSilence) {
    // The library is taken away before Load, so the records also cover the music the level would
    // start with.
    scene.Provide<ClipLibrary>(nullptr);
    Load();
    am->Victory();
    am->SetBackgroundMusic("music_1");
    EXPECT_TRUE(audio.Played().empty());

    // The second half clears the sources themselves; the calls must still return without playing.
    am->source = nullptr;
    am->backgroundSource = nullptr;
    am->Grab();
    am->SetBackgroundMusic("music_1");
    EXPECT_TRUE(audio.Played().empty());
}

}  // namespace
