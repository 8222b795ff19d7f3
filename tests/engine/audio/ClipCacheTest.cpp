/*
 * Writes a small synth parameter file into a temporary folder, loads it through ClipCache and
 * compares the result with what ClipSynth makes directly. The hit and miss counters tell whether a
 * clip came from the stored entry or was synthesised. Tests build new ClipCache objects over the
 * same folder, so that a hit has to come from the entry on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "AudioTestSupport.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/ClipSynth.h"

namespace gr {
namespace {
namespace fs = std::filesystem;

class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name is part of the folder name, so tests run side by side do not disturb
        // each other. Removing the folder first clears what an interrupted run left behind.
        dir = fs::temp_directory_path() /
              ("gr_clipcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "cache");
        Write(R"({"seed": 4, "layers": [{"wave": "noise", "freq": 900, "gate": 0.2, "lowpass": 3000}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next Load reads it.
    void Write(const std::string& text) { std::ofstream(dir / "hit.json", std::ios::trunc) << text; }
    std::string Param() const { return (dir / "hit.json").string(); }
    // This has to match the name the cache gives its entry, the stem of the parameter file,
    // because the damage steps below edit that file directly.
    fs::path Entry() const { return dir / "cache" / "hit.clip"; }

    fs::path dir;
};

TEST_F(ClipCacheTest, SecondLoadReadsTheSameSamplesBack) {
    const auto fresh = ClipSynth::FromFile(Param());
    ClipCache first((dir / "cache").string());
    const auto built = first.Load(Param());
    ClipCache second((dir / "cache").string());
    const auto cached = second.Load(Param());
    ASSERT_TRUE(fresh && built && cached);
    EXPECT_EQ(first.misses, 1);
    EXPECT_EQ(second.hits, 1);
    EXPECT_EQ(cached->Name(), "hit");
    EXPECT_EQ(cached->Samples(), fresh->Samples());
    EXPECT_EQ(cached->Loopable(), fresh->Loopable());
}

TEST_F(ClipCacheTest, ChangedParametersAreSynthesisedAgain) {
    ClipCache cache((dir / "cache").string());
    const auto before = cache.Load(Param());
    // The path and the cache object stay the same and only the gate grows from 0.2 to 0.4, so the
    // cache has to notice the changed content, not a new name. The longer gate makes the new clip
    // longer.
    Write(R"({"seed": 4, "layers": [{"wave": "noise", "freq": 900, "gate": 0.4, "lowpass": 3000}]})");
    const auto after = cache.Load(Param());
    ASSERT_TRUE(before && after);
    EXPECT_EQ(cache.misses, 2);
    EXPECT_GT(after->FrameCount(), before->FrameCount());
}

// A damaged entry is rebuilt from the parameters, never played.
TEST_F(ClipCacheTest, DamagedEntriesAreRebuilt) {
    const auto fresh = ClipSynth::FromFile(Param());
    ASSERT_TRUE(fresh);
    const std::vector<std::function<void(fs::path)>> damages = {
        [](fs::path p) {  // one sample byte flipped
            // Opening for both reading and writing keeps the existing bytes. The file size stays
            // the same, so the damage can be found only by checking the content.
            std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(-7, std::ios::end);
            f.put('\x7f');
        },
        [](fs::path p) { fs::resize_file(p, fs::file_size(p) / 2); },  // cut short
        [](fs::path p) { std::ofstream(p, std::ios::trunc) << "not a clip"; },
        [](fs::path p) { std::ofstream(p, std::ios::app) << "trailing"; },
    };
    for (std::size_t i = 0; i < damages.size(); ++i) {
        SCOPED_TRACE(i);
        // Makes sure a whole entry exists before it is damaged. The first round creates it, and
        // later rounds find the one rebuilt by the round before.
        ClipCache((dir / "cache").string()).Load(Param());
        damages[i](Entry());
        ClipCache cache((dir / "cache").string());
        const auto clip = cache.Load(Param());
        ASSERT_TRUE(clip);
        EXPECT_EQ(cache.misses, 1);
        EXPECT_EQ(clip->Samples(), fresh->Samples());
        ClipCache again((dir / "cache").string());
        again.Load(Param());
        EXPECT_EQ(again.hits, 1);  // the rebuilt entry is whole again
    }
}

TEST_F(ClipCacheTest, AnUnwritableCacheOnlyCostsTime) {
    std::ofstream(dir / "blocked") << "a file where the cache folder should be";
    // A folder cannot be created beneath a regular file, so storing fails whatever rights the test
    // runs with. Load must still return the synthesised clip.
    ClipCache cache((dir / "blocked" / "clips").string());
    const auto clip = cache.Load(Param());
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->FrameCount(), 0u);
}

}  // namespace
}  // namespace gr
