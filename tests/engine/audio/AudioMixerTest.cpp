/*
 * Mixes small synthetic clips into memory and compares the samples with values worked out by hand,
 * so no sound device is needed. Constant clips reveal the gain applied to a voice, while counting
 * clips, whose samples rise with the frame number, reveal the position it is reading. Volume and
 * pause live in the static AudioListener and act on every mixer, so they are reset around each
 * test. The last test checks that Advance moves voices exactly as Mix does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "AudioTestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"

namespace gr {
namespace {

using test::ConstantClip;
using test::CountingClip;

class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override { AudioListener::Reset(); }
    void TearDown() override { AudioListener::Reset(); }

    std::vector<float> Mix(AudioMixer& mixer, std::size_t frames) {
        // The buffer holds one sample per channel for each frame. It starts at -9, a value no test
        // expects, so a sample that Mix failed to write would show.
        std::vector<float> out(frames * static_cast<std::size_t>(mixer.Channels()), -9.0f);
        mixer.Mix(out.data(), frames);
        return out;
    }
};

TEST_F(AudioMixerTest, LoopWrapsAndOneShotEnds) {
    AudioMixer mixer(1);
    const VoiceId loop = mixer.Start(CountingClip("loop", 100), 1.0f, true);
    const VoiceId once = mixer.Start(ConstantClip("once", 30, 0.5f), 1.0f, false);
    const auto out = Mix(mixer, 250);
    // The one-shot adds 0.5 to the first 30 frames only, while the loop starts over every 100:
    // output frame 230 reads clip frame 30.
    for (std::size_t i = 0; i < 250; ++i)
        ASSERT_FLOAT_EQ(out[i], test::CountValue(i % 100) + (i < 30 ? 0.5f : 0.0f)) << i;
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_FALSE(mixer.IsPlaying(once));
    mixer.Reap();
    EXPECT_EQ(mixer.PlayingCount(), 1u);
}

TEST_F(AudioMixerTest, VoicesOverlapAndEveryChannelGetsTheSum) {
    AudioMixer mixer(2);
    mixer.Start(ConstantClip("a", 1000, 0.25f), 1.0f, false);
    mixer.Start(ConstantClip("b", 1000, 0.25f), 0.5f, false);
    const auto out = Mix(mixer, 10);
    // The sum is 0.25 * 1.0 + 0.25 * 0.5 = 0.375, and the 20 samples cover both channels.
    for (float s : out) EXPECT_FLOAT_EQ(s, 0.375f);
}

TEST_F(AudioMixerTest, LoudSumsBendBelowFullScale) {
    float previous = 0.0f;
    for (float level : {0.2f, 0.8f, 1.0f, 1.5f, 3.0f, 20.0f}) {
        SCOPED_TRACE(level);
        AudioMixer mixer(1);
        // Four voices add up to level and the two negative ones take off half of it, so the true
        // sum is level / 2. At level 1.5 the positive voices alone reach 1.5, yet 0.75 must come
        // out unchanged, so the limit has to act on the finished sum and not on each voice as it
        // is added.
        for (int i = 0; i < 4; ++i) mixer.Start(ConstantClip("loud", 100, level / 4.0f), 1.0f, false);
        mixer.Start(ConstantClip("neg", 100, -level / 4.0f), 1.0f, false);
        mixer.Start(ConstantClip("neg", 100, -level / 4.0f), 1.0f, false);
        const float out = Mix(mixer, 1)[0];
        if (level / 2.0f <= 0.8f) {
            EXPECT_FLOAT_EQ(out, level / 2.0f);
        }
        EXPECT_LE(out, 1.0f);
        // Louder input may never come out quieter; together with the limit of 1 this covers the
        // bent range, for example sums of 1.5 and 10.
        EXPECT_GE(out, previous);
        previous = out;
    }
}

TEST_F(AudioMixerTest, ListenerVolumeScalesAfterARamp) {
    for (float volume : {0.0f, 0.25f, 1.0f}) {
        SCOPED_TRACE(volume);
        AudioMixer mixer(1);
        mixer.Start(ConstantClip("dc", 4000, 0.8f), 1.0f, true);
        // Set after the mixer exists, so the mixer has to ramp from full volume to the new one;
        // the sample checked lies 10 frames past the end of that ramp.
        AudioListener::SetVolume(volume);
        const auto out = Mix(mixer, 2 * AudioMixer::kRampFrames);
        EXPECT_NEAR(out[AudioMixer::kRampFrames + 10], 0.8f * volume, 1e-5f);
        // No jump: the change is spread over the ramp.
        for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LE(std::fabs(out[i] - out[i - 1]), 0.8f / AudioMixer::kRampFrames + 1e-5f);
    }
}

TEST_F(AudioMixerTest, PauseSilencesAndHoldsVoicesWhereTheyWentQuiet) {
    AudioMixer mixer(1);
    const VoiceId id = mixer.Start(CountingClip("count", 100000), 1.0f, false);
    // Moves past the start of the clip, where the counting value is 0 and would be mistaken for
    // silence when the audible frames are counted.
    Mix(mixer, 1000);
    AudioListener::SetPause(true);
    const auto fade = Mix(mixer, 1000);
    const auto heard = static_cast<std::size_t>(std::count_if(fade.begin(), fade.end(), [](float s) { return s != 0.0f; }));
    // One frame of slack, since the last frame of the fade may already have a gain of zero.
    EXPECT_GE(heard, static_cast<std::size_t>(AudioMixer::kRampFrames) - 1);
    EXPECT_LE(heard, static_cast<std::size_t>(AudioMixer::kRampFrames));
    for (int i = 0; i < 5; ++i) {
        const auto held = Mix(mixer, 500);
        EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float s) { return s == 0.0f; }));
    }
    EXPECT_TRUE(mixer.IsPlaying(id));
    AudioListener::SetPause(false);
    const auto resumed = Mix(mixer, AudioMixer::kRampFrames + 1);
    // The voice kept reading during the fade, so it was held at frame 1000 + heard. The last
    // sample comes kRampFrames later, when the gain is full again and the value shows the exact
    // position.
    EXPECT_FLOAT_EQ(resumed.back(), test::CountValue(1000 + heard + AudioMixer::kRampFrames));
}

TEST_F(AudioMixerTest, SilentListenerLetsVoicesRunOnUnheard) {
    // Set before the mixer is made, so even the first frame is silent and no ramp is heard. Unlike
    // a pause, the voice still reads its 1000 frames and ends.
    AudioListener::SetVolume(0.0f);
    AudioMixer mixer(1);
    const VoiceId id = mixer.Start(ConstantClip("coin", 1000, 0.5f), 1.0f, false);
    const auto out = Mix(mixer, 1000);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, StopFadesOutAndReadsAsStoppedAtOnce) {
    AudioMixer mixer(1);
    const VoiceId id = mixer.Start(ConstantClip("dc", 10000, 0.5f), 1.0f, true);
    Mix(mixer, 10);
    mixer.Stop(id);
    // Asked before any further mixing: the voice counts as stopped although its fade is still to
    // be heard.
    EXPECT_FALSE(mixer.IsPlaying(id));
    const auto out = Mix(mixer, 2 * AudioMixer::kRampFrames);
    EXPECT_GT(out[0], 0.49f);
    EXPECT_LT(out[AudioMixer::kRampFrames / 2], 0.3f);
    EXPECT_EQ(out[AudioMixer::kRampFrames + 1], 0.0f);
}

TEST_F(AudioMixerTest, VolumeAndLoopChangeLiveVoices) {
    AudioMixer mixer(1);
    const VoiceId id = mixer.Start(ConstantClip("dc", 1000, 1.0f), 1.0f, true);
    mixer.SetVolume(id, 0.5f);
    EXPECT_NEAR(Mix(mixer, 2 * AudioMixer::kRampFrames).back(), 0.5f, 1e-5f);
    mixer.SetLoop(id, false);
    // Wherever the voice stood in its 1000-frame clip, this many frames take it past the end,
    // which is final now that it no longer loops.
    Mix(mixer, 1000);
    EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, VoiceCountIsCappedByStealingTheOldestEffect) {
    AudioMixer mixer(1);
    const VoiceId music = mixer.Start(ConstantClip("music", 1000, 0.0f), 1.0f, true);
    std::vector<VoiceId> shots;
    // With the music, nine more voices are started than fit, and nothing is mixed, so none can end
    // by itself. The first shots must give way, while the music survives although it is the oldest
    // voice.
    for (std::size_t i = 0; i < AudioMixer::kMaxVoices + 8; ++i)
        shots.push_back(mixer.Start(ConstantClip("shot", 1000, 0.0f), 1.0f, false));
    EXPECT_EQ(mixer.PlayingCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_FALSE(mixer.IsPlaying(shots.front()));
    EXPECT_TRUE(mixer.IsPlaying(shots.back()));
}

TEST_F(AudioMixerTest, EmptyClipsAndUnknownIdsAreHarmless) {
    AudioMixer mixer(1);
    // An id of 0 means that no voice was started.
    EXPECT_EQ(mixer.Start(nullptr, 1.0f, false), 0u);
    EXPECT_EQ(mixer.Start(test::MakeClip("empty", {}), 1.0f, false), 0u);
    mixer.Stop(12345);
    mixer.SetVolume(12345, 0.5f);
    EXPECT_FALSE(mixer.IsPlaying(12345));
    // With no voices the mixer must still write zeros over the buffer.
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.0f);
}

}  // namespace
}  // namespace gr

namespace gr {
namespace {

// A counting clip shows where the voice reads: rate 2 skips every other frame, rate 0.5 reads
// half-way between frames, and a faster voice runs out of its clip sooner.
TEST_F(AudioMixerTest, RateResamplesTheClipByLinearInterpolation) {
    struct Case {
        float rate;
        std::vector<float> first;  // the first frames, in clip frames
        std::size_t playsFor;      // output frames until the 100-frame clip ends
    };
    // A clip of 100 frames lasts 100 / rate output frames: 50 at rate 2, 200 at rate 0.5, and 25
    // at the clamped rate of 4.
    const std::vector<Case> cases = {
        {2.0f, {0.0f, 2.0f, 4.0f, 6.0f}, 50},
        {0.5f, {0.0f, 0.5f, 1.0f, 1.5f}, 200},
        {1.0f, {0.0f, 1.0f, 2.0f, 3.0f}, 100},
        {99.0f, {0.0f, 4.0f, 8.0f, 12.0f}, 25},  // clamped to kMaxRate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        AudioMixer mixer(1);
        const VoiceId id = mixer.Start(CountingClip("count", 100), 1.0f, false);
        mixer.SetRate(id, c.rate);
        const auto out = Mix(mixer, c.first.size());
        for (std::size_t i = 0; i < c.first.size(); ++i) EXPECT_NEAR(out[i], c.first[i] / 1.0e6f, 1e-9f) << i;
        // Brings the total to one frame short of playsFor, so the two checks that follow pin the
        // end of the clip to the exact frame.
        Mix(mixer, c.playsFor - c.first.size() - 1);
        EXPECT_TRUE(mixer.IsPlaying(id));
        Mix(mixer, 1);
        EXPECT_FALSE(mixer.IsPlaying(id));
    }
}

// Without a device the mixer only moves its voices on. Whatever happened meanwhile (volume ramps,
// stops, loops, a clip running out, the listener pausing), a mixer that advanced must then sound
// exactly like one that mixed the same frames.
TEST(AudioMixerAdvanceTest, AdvancingLeavesTheVoicesWhereMixingWould) {
    struct Step {
        std::size_t frames;
        std::function<void(AudioMixer&, std::vector<VoiceId>&)> then;
    };
    // Each action runs after its frames have passed. Voices 0 to 2 are the loop, the hum and the
    // short clip started below; voice 3 exists only after the step that pushes it, so the step
    // using v[3] must come later. The hum is stopped at frame 2900 of 4000, counting the 300
    // frames compared after the first step, so its fade falls into a comparison.
    const std::vector<Step> script = {
        {100, [](AudioMixer& m, std::vector<VoiceId>& v) { m.SetVolume(v[0], 0.3f); m.SetRate(v[0], 1.37f); }},
        {2500, [](AudioMixer& m, std::vector<VoiceId>& v) { m.Stop(v[1]); }},
        {130, [](AudioMixer&, std::vector<VoiceId>&) { AudioListener::SetPause(true); }},
        {3000, [](AudioMixer&, std::vector<VoiceId>&) { AudioListener::SetPause(false); }},
        {777, [](AudioMixer& m, std::vector<VoiceId>& v) { v.push_back(m.Start(test::CountingClip("late", 333), 0.7f, false)); }},
        {400, [](AudioMixer& m, std::vector<VoiceId>& v) { m.SetRate(v[3], 0.55f); }},
        {5000, [](AudioMixer& m, std::vector<VoiceId>& v) { m.SetLoop(v[0], false); m.SetRate(v[0], 1.0f); }},
        {9000, nullptr},
    };
    AudioListener::Reset();
    AudioMixer mixed(2), advanced(2);
    std::vector<VoiceId> mv, av;
    for (auto* pair : {&mixed, &advanced}) {
        // Each mixer hands out its own ids, so they are kept apart and matched by position.
        auto& ids = pair == &mixed ? mv : av;
        ids.push_back(pair->Start(test::CountingClip("loop", 1000), 1.0f, true));
        ids.push_back(pair->Start(test::ConstantClip("hum", 4000, 0.4f), 0.9f, false));
        ids.push_back(pair->Start(test::CountingClip("short", 500), 0.5f, false));
    }
    std::vector<float> scratch;
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        scratch.assign(script[i].frames * 2, 0.0f);
        mixed.Mix(scratch.data(), script[i].frames);
        advanced.Advance(script[i].frames);
        if (script[i].then) {
            // Both mixers have passed the same frames before either action runs, so a change to
            // the shared listener reaches them at the same point. Running it twice sets the same
            // value again.
            script[i].then(mixed, mv);
            script[i].then(advanced, av);
        }
        for (std::size_t k = 0; k < mv.size(); ++k) EXPECT_EQ(mixed.IsPlaying(mv[k]), advanced.IsPlaying(av[k])) << k;
        // The comparison itself moves both mixers on by 300 frames, so they stay in step for the
        // next round.
        std::vector<float> a(2 * 300), b(2 * 300);
        mixed.Mix(a.data(), 300);
        advanced.Mix(b.data(), 300);
        // Compares the floats exactly: small differences in position or gain would otherwise build
        // up unseen over the script.
        ASSERT_EQ(a, b);
    }
    AudioListener::Reset();
}

}  // namespace
}  // namespace gr
