/*
 * Checks the game's real audio parameter files instead of made-up ones. Each file is synthesised
 * twice and tested for equal output, level, length and clean edges, with separate rules for loops
 * and for effects. A second test loads the same folder through ClipLibrary and confirms that the
 * names the game uses are there with the right loop flag.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/WavWriter.h"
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
        // Stops here because the checks below dereference both clips; the last log line is added
        // to the failure message to give the reason.
        ASSERT_TRUE(a && b) << (log.Sink().Lines().empty() ? "" : log.Sink().Lines().back());
        EXPECT_EQ(a->Name(), file.stem().string());
        EXPECT_EQ(a->SampleRate(), 48000);
        EXPECT_EQ(a->Samples(), b->Samples());
        // A peak below 1 leaves nothing to clip, and one above 0.1 rules out a nearly silent file.
        EXPECT_LT(a->Peak(), 1.0f);
        EXPECT_GT(a->Peak(), 0.1f);
        EXPECT_TRUE(std::all_of(a->Samples().begin(), a->Samples().end(), [](float s) { return std::isfinite(s); }));
        const auto& s = a->Samples();
        if (a->Loopable()) {
            EXPECT_GE(a->LengthSeconds(), 8.0f);
            EXPECT_LE(a->LengthSeconds(), 16.0f);
            // When a loop wraps, the last sample is followed by the first. That step may be no
            // larger than the 90% quantile of the steps inside the clip, or it could be heard as a
            // click.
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
