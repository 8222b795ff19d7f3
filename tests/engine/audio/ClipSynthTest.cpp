/*
 * Synthesises clips from short JSON texts and measures the samples, since exact waveforms would be
 * too brittle to compare. Pitch comes from zero crossings, level and silence from the peak within
 * a time window, and the notes of a chord from the amplitude at single frequencies. The windows
 * are chosen from each text's own timing, so a change to a gate, tempo or envelope there means
 * working out its windows again. Faulty texts must give no samples and an error that names the
 * problem.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "engine/audio/SynthReader.h"

namespace gr {
namespace {

using test::PeakIn;
using test::Synth;

// Turns the seconds used in the tests into sample positions, so it must equal the rate the synth
// renders at.
constexpr float kRate = 48000.0f;

// Frequency from rising zero crossings in [from, to).
float MeasuredHz(const std::vector<float>& s, float from, float to) {
    int crossings = 0;
    int first = -1, last = -1;
    // The window has to lie inside the clip, because the samples are read without a check against
    // its size.
    for (auto i = static_cast<int>(from * kRate); i + 1 < static_cast<int>(to * kRate); ++i) {
        // A sample of exactly zero counts as below the line, so a wave that touches zero on its
        // way up is counted once.
        if (s[static_cast<std::size_t>(i)] <= 0.0f && s[static_cast<std::size_t>(i) + 1] > 0.0f) {
            if (first < 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // Crossings enclose one period fewer than their number. At 1000 Hz a period is 48 samples, so
    // 200 crossings span 199 * 48 = 9552 samples and give 199 * 48000 / 9552 = 1000. Fewer than
    // two crossings give 0.
    return crossings > 1 ? static_cast<float>(crossings - 1) * kRate / static_cast<float>(last - first) : 0.0f;
}

TEST(ClipSynth, ToneHasItsPitchLengthAndPeak) {
    const auto s = Synth(R"({"peak": 0.6, "layers": [{"wave": "sine", "freq": 1000, "gate": 0.3,
                             "env": {"a": 0.01, "d": 0.05, "s": 0.5, "r": 0.2}}]})");
    ASSERT_FALSE(s.empty());
    // A layer lasts for its gate plus its release: 0.3 + 0.2 = 0.5 s.
    EXPECT_NEAR(static_cast<float>(s.size()) / kRate, 0.5f, 1.0f / kRate);
    EXPECT_NEAR(MeasuredHz(s, 0.1f, 0.3f), 1000.0f, 2.0f);
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // The finished clip is scaled so that its loudest sample equals "peak", whatever the layer's
    // own level was.
    EXPECT_NEAR(peak, 0.6f, 1e-5f);
}

TEST(ClipSynth, SlidesAndNotesSetThePitch) {
    struct Case {
        const char* freq;
        const char* slide;
        float hzAtMiddle;
    };
    // Halfway through a slide from 200 to 800, an exponential one has reached 200 * sqrt(800 /
    // 200) = 400 and a linear one (200 + 800) / 2 = 500. A note name gives a steady pitch, so the
    // slide type makes no difference there.
    const Case cases[] = {
        {R"([200, 800])", "exp", 400.0f},     // geometric midpoint
        {R"([200, 800])", "linear", 500.0f},  // arithmetic midpoint
        {R"("A4")", "exp", 440.0f},
        {R"("C#5")", "exp", 554.37f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.freq) + " " + c.slide);
        // The frequency is pasted in without quotes so that it can be an array; the note names in
        // the table bring their own.
        const std::string json = std::string(R"({"layers": [{"wave": "sine", "gate": 1.0, "slideTime": 1.0, "freq": )") +
                                 c.freq + R"(, "slide": ")" + c.slide + R"(", "env": {"s": 1.0, "r": 0.01}}]})";
        const auto s = Synth(json.c_str());
        EXPECT_NEAR(MeasuredHz(s, 0.45f, 0.55f), c.hzAtMiddle, c.hzAtMiddle * 0.02f);
    }
}

TEST(ClipSynth, NoiseFollowsItsSeed) {
    const char* a = R"({"seed": 4, "layers": [{"wave": "noise", "gate": 0.05}]})";
    const char* b = R"({"seed": 5, "layers": [{"wave": "noise", "gate": 0.05}]})";
    EXPECT_EQ(Synth(a), Synth(a));
    EXPECT_NE(Synth(a), Synth(b));
}

TEST(ClipSynth, RepeatsStepInTimePitchAndLevel) {
    // The three hits start at 0, 0.2 and 0.4 s with pitches 500, 1000 and 2000 Hz, as 12 semitones
    // double the frequency. Their levels are 1, 0.5 and 0.25. Each lasts 0.05 s plus 0.01 s of
    // release, so the stretch from 0.07 to 0.19 s must be exactly silent.
    const auto s = Synth(R"({"layers": [{"wave": "sine", "freq": 500, "gate": 0.05,
        "env": {"a": 0.001, "d": 0.0, "s": 1.0, "r": 0.01},
        "repeat": {"count": 3, "every": 0.2, "semitones": 12, "gain": 0.5}}]})");
    EXPECT_NEAR(MeasuredHz(s, 0.01f, 0.05f), 500.0f, 10.0f);
    EXPECT_NEAR(MeasuredHz(s, 0.41f, 0.45f), 2000.0f, 40.0f);
    EXPECT_NEAR(PeakIn(s, 0.2f, 0.3f) / PeakIn(s, 0.0f, 0.1f), 0.5f, 0.01f);
    EXPECT_EQ(PeakIn(s, 0.07f, 0.19f), 0.0f);
}

TEST(ClipSynth, MusicLoopIsBarsLongAndFoldsRingingNotesOntoItsStart) {
    // One bar of four beats at 120 bpm: 2 s. The last beat's note rings on for 1 s after the loop
    // ends; in a loop that tail belongs to the first second.
    const auto s = Synth(R"({"kind": "music", "tempo": 120, "bars": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "env": {"a": 0.001, "d": 0.0, "s": 1.0, "r": 1.0}}},
        "tracks": [{"instrument": "tone", "legato": 1.0, "bars": [". . . A4"]}]})");
    ASSERT_EQ(s.size(), 96000u);
    EXPECT_GT(PeakIn(s, 0.0f, 0.1f), 0.8f * PeakIn(s, 1.9f, 2.0f));
    // The note starts at 1.5 s and its folded tail ends at 1.0 s, so nothing sounds in between.
    EXPECT_EQ(PeakIn(s, 1.01f, 1.49f), 0.0f);
    // A 440 Hz sine at full level moves by at most 2 * pi * 440 / 48000 = 0.058 from one sample to
    // the next. A limit of 0.1 thus allows an ordinary step but not a break in the wave.
    EXPECT_LT(std::fabs(s.front() - s.back()), 0.1f);
}

TEST(ClipSynth, PatternStepsPlaceTieAndRest) {
    // At 60 bpm with one step per beat, each character of the pattern lasts one second.
    const auto s = Synth(R"({"kind": "music", "tempo": 60, "bars": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "freq": 1000, "env": {"a": 0.001, "d": 0.0, "s": 1.0, "r": 0.01}}},
        "tracks": [{"instrument": "tone", "legato": 1.0, "bars": ["X - . x"]}]})");
    ASSERT_EQ(s.size(), 4u * 48000u);
    // The first 10 ms also carry the release of the last hit, folded round the loop.
    const float accented = PeakIn(s, 0.1f, 0.9f);
    EXPECT_NEAR(PeakIn(s, 1.0f, 1.99f), accented, 0.01f);  // held through the tie
    // The tied note ends at 2.0 s and its release at 2.01 s, so the silent window begins just
    // after that.
    EXPECT_EQ(PeakIn(s, 2.02f, 2.99f), 0.0f);              // rest
    EXPECT_NEAR(PeakIn(s, 3.0f, 3.9f) / accented, 0.55f, 0.01f);  // soft hit
}

TEST(ClipSynth, EchoRunsRoundTheLoop) {
    // Echo every beat at half level, around a one-bar loop: y = x + 0.5 y(t - 1 beat) taken
    // circularly gives the hit 16/15 of its own level, and with mix 0.5 the first echo is
    // 0.25 * 16/15 = 0.2667 of the dry hit against 1 + 0.5/15 at the hit itself.
    const auto s = Synth(R"({"kind": "music", "tempo": 120, "bars": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "freq": 1000, "env": {"a": 0.001, "d": 0.05, "s": 0.0, "r": 0.01}}},
        "tracks": [{"instrument": "tone", "bars": ["X . . ."], "echo": {"beats": 1, "feedback": 0.5, "mix": 0.5}}]})");
    // Dividing by this peak cancels the scaling of the whole clip, leaving ratios that can be
    // worked out by hand.
    const float hit = PeakIn(s, 0.0f, 0.1f);
    EXPECT_NEAR(PeakIn(s, 0.5f, 0.6f) / hit, (0.25f * 16.0f / 15.0f) / (1.0f + 0.5f / 15.0f), 0.002f);
    // After three beats the feedback has halved the hit three times, and the mix halves it again:
    // 0.5 * 0.5 * 0.5 * 0.5 = 0.0625. With the factors for the loop, the ratio is about 0.0645.
    EXPECT_NEAR(PeakIn(s, 1.5f, 1.6f) / hit, (0.0625f * 16.0f / 15.0f) / (1.0f + 0.5f / 15.0f), 0.002f);
}

// Amplitude of one frequency in [from, to) (Goertzel).
float LevelAt(const std::vector<float>& s, float hz, float from, float to) {
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    const double w = 2.0 * 3.14159265358979 * hz / kRate;
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        // Each sample feeds a resonator tuned to hz. Its two state values are enough to work out
        // the strength of that frequency afterwards, without a full transform.
        const double s0 = s[i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    // A sine of amplitude A over N samples gives a magnitude of about A * N / 2, so multiplying by
    // 2 / N returns A. The window must not be empty.
    return static_cast<float>(2.0 * std::sqrt(power) / static_cast<double>(b - a));
}

TEST(ClipSynth, ChordsSoundEveryNote) {
    const auto s = Synth(R"({"kind": "music", "tempo": 60, "bars": 1, "beatsPerBar": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "env": {"s": 1.0}}},
        "tracks": [{"instrument": "tone", "bars": ["A4+E5"]}]})");
    // The window of 0.5 s resolves about 2 Hz, far finer than the distance between the two notes.
    const float a4 = LevelAt(s, 440.0f, 0.2f, 0.7f);
    EXPECT_GT(a4, 0.2f);
    EXPECT_NEAR(LevelAt(s, 659.26f, 0.2f, 0.7f), a4, 0.02f);
    // A frequency between the notes must be almost silent, which shows that the energy sits in the
    // two pitches and is not spread out.
    EXPECT_LT(LevelAt(s, 550.0f, 0.2f, 0.7f), 0.02f);
}

TEST(ClipSynth, MalformedParametersNameTheProblem) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // A fragment of each message is compared, so the wording around it is free to change. Two rows
    // depend on defaults and counting: a bar has 4 beats unless stated, hence "3 steps in a bar of
    // 4", and "order" counts bars from 0, so 1 is out of range when there is one bar.
    const Case cases[] = {
        {R"({"layers": [{"wave": "sine", "gain": 0.5, "gian": 1}]})", "unknown key 'gian'"},
        {R"({"layers": [{"wave": "organ"}]})", "unknown wave 'organ'"},
        {R"({"layers": [{"freq": "H4"}]})", "'H4' is not a note name"},
        {R"({"layers": [{"freq": [100, 200, 300]}]})", "[start, end]"},
        {R"({"layers": [{"gain": 9}]})", "'gain' = 9 is outside"},
        {R"({"layers": [{"gain": 0}]})", "renders silence"},
        {R"({"layers": []})", "'layers'"},
        {R"({"kind": "song"})", "kind 'song'"},
        {R"({"kind": "music", "instruments": {"a": {}}, "tracks": [{"instrument": "b", "bars": ["x x x x"]}]})",
         "no instrument 'b'"},
        {R"({"kind": "music", "stepsPerBeat": 1, "instruments": {"a": {}}, "tracks": [{"instrument": "a", "bars": ["x x x"]}]})",
         "3 steps in a bar of 4"},
        {R"({"kind": "music", "stepsPerBeat": 1, "instruments": {"a": {}}, "tracks": [{"instrument": "a", "bars": ["x y x x"]}]})",
         "'y' is not a step"},
        {R"({"kind": "music", "stepsPerBeat": 1, "instruments": {"a": {}}, "tracks": [{"instrument": "a", "bars": ["x x x x"], "order": [1]}]})",
         "'order' names a bar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_TRUE(Synth(c.json, &error).empty());
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST(ClipSynth, NoteNames) {
    EXPECT_FLOAT_EQ(*SynthReader::NoteFrequency("A4"), 440.0f);
    EXPECT_NEAR(*SynthReader::NoteFrequency("C4"), 261.626f, 0.01f);
    EXPECT_FLOAT_EQ(*SynthReader::NoteFrequency("A#3"), *SynthReader::NoteFrequency("Bb3"));
    // Octaves may be negative. C-1 lies 69 semitones below A4: 440 * 2^(-69 / 12) = 8.1758 Hz.
    EXPECT_NEAR(*SynthReader::NoteFrequency("C-1"), 8.1758f, 0.001f);
    // The whole text has to be a note name: a missing octave, a two-digit octave and a trailing
    // space are all refused.
    for (const char* bad : {"", "A", "H2", "C#", "C10", "Cx4", "A4 "}) EXPECT_FALSE(SynthReader::NoteFrequency(bad)) << bad;
}

}  // namespace
}  // namespace gr
