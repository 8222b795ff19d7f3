/*
 * Plays short clips through an AudioSource on a NullAudioBackend and checks the result in two
 * ways: by the samples a test pulls out of the backend's mixer, and by the play records the
 * backend keeps. Constant clips make a sample's value show which voices are sounding, and counting
 * clips make it show which frame is being played. Tests move playback forward by calling Mix or
 * Update, so they can state exact frames. Listener pause and volume are static and shared between
 * tests, so the fixture resets them on both sides of each one.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

using test::ConstantClip;
using test::CountingClip;

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioListener::Reset(); }
    void TearDown() override { AudioListener::Reset(); }

    // Pulling a sample also moves each playing voice on by one frame, so two calls in a row look
    // at different frames.
    float MixOne() {
        float s = 0.0f;
        backend.Mixer().Mix(&s, 1);
        return s;
    }
    std::vector<float> Mix(std::size_t frames) {
        std::vector<float> out(frames);
        backend.Mixer().Mix(out.data(), frames);
        return out;
    }

    NullAudioBackend backend;  // declared first: it must outlive the sources
};

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsStart) {
    AudioSource source(&backend);
    source.SetClip(CountingClip("count", 10000));
    source.Play();
    Mix(500);
    source.Play();
    // The cut voice fades while the new one starts at frame 0.
    const auto out = Mix(AudioMixer::kRampFrames + 10);
    // The block ends at index kRampFrames + 9, after the cut voice has faded out. An exact match
    // therefore means that the new voice alone is heard and that it began at frame 0 of the block.
    EXPECT_FLOAT_EQ(out.back(), test::CountValue(AudioMixer::kRampFrames + 9));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(backend.Mixer().PlayingCount(), 1u);
}

TEST_F(AudioSourceTest, OneShotsOverlapWithoutInterruptingTheMainClip) {
    AudioSource source(&backend);
    source.SetClip(ConstantClip("music", 48000, 0.1f));
    source.SetLoop(true);
    source.Play();
    const auto shot = ConstantClip("grab", 100, 0.2f);
    source.PlayOneShot(shot);
    source.PlayOneShot(shot, 0.5f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.OneShotsPlaying(), 2u);
    // The second shot is scaled by its own 0.5, so the sum is 0.1 + 0.2 + 0.2 * 0.5 = 0.4. It
    // holds on the very first frame because new voices start at full level, without a ramp.
    EXPECT_FLOAT_EQ(MixOne(), 0.1f + 0.2f + 0.1f);
    // 200 frames outlast the 100-frame shots, while the looping music carries on.
    Mix(200);
    EXPECT_EQ(source.OneShotsPlaying(), 0u);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(MixOne(), 0.1f);
}

TEST_F(AudioSourceTest, StopEndsOnlyTheMainClip) {
    AudioSource source(&backend);
    source.SetClip(ConstantClip("music", 48000, 0.1f));
    source.Play();
    source.PlayOneShot(ConstantClip("coin", 48000, 0.2f));
    source.Stop();
    // IsPlaying speaks for the main clip alone; one-shots have their own count and survive Stop.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.OneShotsPlaying(), 1u);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheOnePlaying) {
    AudioSource source(&backend);
    const auto first = ConstantClip("music_1", 48000, 0.1f);
    source.SetClip(first);
    source.Play();
    // Setting the clip that is already set is no change and must not interrupt it. Only the
    // different clip below stops playback.
    source.SetClip(first);
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(ConstantClip("music_2", 48000, 0.1f));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeScalesMainClipAndOneShots) {
    AudioSource source(&backend);
    source.SetClip(ConstantClip("music", 48000, 0.4f));
    source.Play();
    source.PlayOneShot(ConstantClip("coin", 48000, 0.4f), 0.5f);
    source.SetVolume(0.5f);
    // A new volume reaches voices that are already playing, but over a ramp, so the check reads
    // the last of two ramp lengths. Music gives 0.4 * 0.5 = 0.2 and the coin 0.4 * 0.5 * 0.5 =
    // 0.1, together 0.3.
    EXPECT_NEAR(Mix(2 * AudioMixer::kRampFrames).back(), 0.4f * 0.5f + 0.4f * 0.25f, 1e-5f);
    // Volumes above 1 are clamped to 1.
    source.SetVolume(7.0f);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    ASSERT_EQ(backend.Played().size(), 2u);
    // The record keeps the one-shot's volume as it was when requested; the later SetVolume calls
    // do not rewrite it.
    EXPECT_FLOAT_EQ(backend.Played()[1].volume, 0.5f);
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsEverythingItStarted) {
    {
        AudioSource source(&backend);
        source.SetClip(ConstantClip("music", 48000, 0.1f));
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(ConstantClip("coin", 48000, 0.1f));
    }
    // The looping clip would not end by itself, so a count of zero without any mixing shows that
    // the destructor stopped both voices.
    EXPECT_EQ(backend.Mixer().PlayingCount(), 0u);
}

TEST_F(AudioSourceTest, MisuseLogsOneLineAndPlaysNothing) {
    ScopedLogCapture log;
    AudioSource source(&backend);
    source.Play();
    source.PlayOneShot(nullptr);
    // A source built without a backend can be configured but not played. With the missing clip and
    // the null one-shot above, that makes three mistakes and three log lines.
    AudioSource detached;
    detached.SetClip(ConstantClip("coin", 10, 0.1f));
    detached.Play();
    EXPECT_FALSE(detached.IsPlaying());
    EXPECT_EQ(log.Sink().Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("'coin'"));
    EXPECT_TRUE(backend.Played().empty());
}

TEST_F(AudioSourceTest, BackendRecordsEveryRequestAndWhetherItCouldBeHeard) {
    struct Case {
        bool paused;
        float listenerVolume;
        float sourceVolume;
        bool audible;
    };
    // A request is audible when the listener is not paused and both volumes are above zero. The
    // last row, 0.3 * 0.3 = 0.09, shows that quiet still counts as audible.
    const Case cases[] = {
        {false, 1.0f, 1.0f, true},  {true, 1.0f, 1.0f, false}, {false, 0.0f, 1.0f, false},
        {false, 1.0f, 0.0f, false}, {true, 0.0f, 1.0f, false}, {false, 0.3f, 0.3f, true},
    };
    for (const auto& c : cases) {
        // The backend is shared by all cases, so old records are cleared to let index 0 be this
        // case's music and index 1 its effect.
        backend.ClearPlayed();
        AudioListener::SetPause(c.paused);
        AudioListener::SetVolume(c.listenerVolume);
        AudioSource source(&backend);
        source.SetVolume(c.sourceVolume);
        source.SetClip(ConstantClip("music_1", 100, 0.1f));
        source.SetLoop(true);
        source.Play();
        source.PlayOneShot(ConstantClip("victory", 100, 0.1f));
        ASSERT_EQ(backend.Played().size(), 2u);
        const PlayRecord& music = backend.Played()[0];
        const PlayRecord& effect = backend.Played()[1];
        EXPECT_EQ(music.clip, "music_1");
        EXPECT_FALSE(music.oneShot);
        EXPECT_TRUE(music.loop);
        EXPECT_EQ(effect.clip, "victory");
        EXPECT_TRUE(effect.oneShot);
        EXPECT_FALSE(effect.loop);
        EXPECT_EQ(music.audible, c.audible);
        EXPECT_EQ(effect.audible, c.audible);
        // Passing true counts audible requests only: a muted effect is still recorded above but
        // adds nothing here.
        EXPECT_EQ(backend.CountOf("victory", true), c.audible ? 1 : 0);
    }
}

TEST_F(AudioSourceTest, WhilePausedEffectsAreDroppedAndMusicWaits) {
    AudioListener::SetPause(true);
    backend.Update(0.1f);  // the listener fades out
    AudioSource source(&backend);
    source.SetClip(CountingClip("music", 48000));
    source.Play();
    source.PlayOneShot(ConstantClip("grab", 48000, 0.5f));
    EXPECT_EQ(source.OneShotsPlaying(), 0u);
    EXPECT_TRUE(source.IsPlaying());
    // Half a second is 24000 frames. Had the held music moved on during the pause, the sample
    // checked below would be 24000 frames further into the clip.
    backend.Update(0.5f);
    AudioListener::SetPause(false);
    // The music starts from where it was held (its first frame), the effect never plays.
    const auto out = Mix(AudioMixer::kRampFrames + 1);
    EXPECT_FLOAT_EQ(out.back(), test::CountValue(AudioMixer::kRampFrames));
}

TEST_F(AudioSourceTest, HeadlessUpdateEndsClipsOnTime) {
    AudioSource source(&backend);
    source.SetClip(ConstantClip("coin", 4800, 0.1f));  // 0.1 s
    source.Play();
    backend.Update(0.05f);
    EXPECT_TRUE(source.IsPlaying());
    // The total is now 0.11 s, clearly past the 0.1 s clip, so the result does not hang on
    // rounding at the exact end.
    backend.Update(0.06f);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace gr
