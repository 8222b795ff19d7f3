#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

// GR_CONTENT_DIR has to be defined by the build as a string literal.
const std::string kAudioDir = std::string(GR_CONTENT_DIR) + "/audio";

std::vector<std::filesystem::path> ContentFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(kAudioDir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order; sorting gives the same order of files on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The step across the loop seam must look like any other step between neighbouring samples.
float NeighbourStepQuantile(const std::vector<float>& s, double q) {
    std::vector<float> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
    // With q = 0.9 and 10 steps, k is 9, the largest step. q must stay below 1 and s needs at
    // least two samples, or k would point past the end.
    const auto k = static_cast<std::size_t>(q * static_cast<double>(steps.size()));
    // Puts just the k-th smallest step in its final place, which is cheaper than sorting the
    // hundreds of thousands of steps in a music loop.
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(k), steps.end());
    return steps[k];
}

TEST(ClipContent, EveryFileSynthesisesDeterministicallyWithinBounds) {
    ScopedLogCapture log;
    const auto files = ContentFiles();
    ASSERT_FALSE(files.empty());
    // Set GR_AUDIO_WAV_DIR to listen to what the parameter files produce.
    const char* wavDir = std::getenv("GR_AUDIO_WAV_DIR");
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const auto a = ClipSynth::FromFile(file.string());
        const auto b = ClipSynth::FromFile(file.string());
        ASSERT_TRUE(a && b) << (log.Sink().Lines().empty() ? "" : log.Sink().Lines().back());
        EXPECT_EQ(a->Name(), file.stem().string());
        EXPECT_EQ(a->SampleRate(), 48000);
        EXPECT_EQ(a->Samples(), b->Samples());
        EXPECT_LT(a->Peak(), 1.0f);
        EXPECT_GT(a->Peak(), 0.1f);
        EXPECT_TRUE(std::all_of(a->Samples().begin(), a->Samples().end(), [](float s) { return std::isfinite(s); }));
        const auto& s = a->Samples();
        if (a->Loopable()) {
            // A theme plays through a whole level before it comes round again.
            EXPECT_GE(a->LengthSeconds(), 40.0f);
            EXPECT_LE(a->LengthSeconds(), 60.0f);
            EXPECT_LE(std::fabs(s.front() - s.back()), NeighbourStepQuantile(s, 0.9));
        } else {
            EXPECT_GE(a->LengthSeconds(), 0.01f);
            EXPECT_LE(a->LengthSeconds(), 3.0f);
            // An effect starts and ends at rest, so neither edge clicks.
            EXPECT_LT(std::fabs(s.front()), 0.01f);
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
        if (wavDir) {
            EXPECT_TRUE(WriteWav(*a, std::string(wavDir) + "/" + a->Name() + ".wav"));
        }
    }
    EXPECT_TRUE(log.Sink().Lines().empty());
}

// Mean of |s[i] - s[i + shift]| around the loop, over the mean of |s[i]|: near 0 when the clip
// repeats itself after `shift` samples.
double ShiftedDifference(const std::vector<float>& s, std::size_t shift) {
    double diff = 0.0, level = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        diff += std::fabs(s[i] - s[(i + shift) % s.size()]);
        level += std::fabs(s[i]);
    }
    return level > 0.0 ? diff / level : 0.0;
}

// A long loop made of one short phrase played over and over would still repeat every few
// seconds: no whole number of bars under 40 s may bring the music back to where it was.
TEST(ClipContent, NoThemeRepeatsItselfWithinFortySeconds) {
    int themes = 0;
    for (const auto& file : ContentFiles()) {
        std::ifstream in(file);
        const auto params = ParseJson(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(params) << file;
        if (params->value("kind", "") != "music") continue;
        SCOPED_TRACE(file.filename().string());
        const auto clip = ClipSynth::FromFile(file.string());
        ASSERT_TRUE(clip);
        const double barSeconds = params->value("beatsPerBar", 4) * 60.0 / params->value("tempo", 120.0);
        const auto& s = clip->Samples();
        for (int bars = 1; bars * barSeconds < 40.0; ++bars) {
            const auto shift = static_cast<std::size_t>(std::llround(bars * barSeconds * clip->SampleRate()));
            EXPECT_GT(ShiftedDifference(s, shift), 0.2) << "the music repeats after " << bars << " bars";
        }
        ++themes;
    }
    EXPECT_GE(themes, 4);
}

TEST(ClipContent, LibraryHoldsEveryClipTheGameNames) {
    ClipLibrary library;
    // LoadFolder returns the number of clips loaded, so equality means that no file was skipped.
    EXPECT_EQ(library.LoadFolder(kAudioDir), static_cast<int>(ContentFiles().size()));
    for (const char* name : {"grab", "release", "merge", "victory", "defeat", "build", "coin", "enemy_death",
                             "prop_break", "click", "motor", "fan", "impact", "crack"}) {
        // Get returns null for an unknown name, so the test must stop before dereferencing it.
        ASSERT_TRUE(library.Has(name)) << name;
        EXPECT_FALSE(library.Get(name)->Loopable()) << name;
    }
    for (const char* name : {"music_1", "music_2", "music_3", "music_4"}) {
        ASSERT_TRUE(library.Has(name)) << name;
        EXPECT_TRUE(library.Get(name)->Loopable()) << name;
    }
}

}  // namespace
}  // namespace gr
