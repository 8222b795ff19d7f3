/*
 * Checks how a clip library turns a folder of JSON parameter files into clips: what is synthesised
 * while the folder loads, what waits for the first Get or Prefetch, and what a cache folder keeps
 * for later starts. The tests write small files into a temporary folder, load it, and judge a clip
 * by its length, its samples or its pointer, where an equal pointer means it was not made twice.
 * Cached entries are damaged between loading and reading, so the order of these steps matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

class ClipLibraryTest : public ::testing::Test {
protected:
    // The running test's name is part of the path, so different tests do not share files. Clearing
    // the folder first removes what an interrupted run left behind, since an old cache would
    // change what gets synthesised.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("gr_cliplib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is written out before a
    // library reads the folder.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }

    std::filesystem::path dir;
};

TEST_F(ClipLibraryTest, LoadsEveryParameterFileAndSkipsBadOnesWithOneLineEach) {
    Write("beep.json", R"({"layers": [{"freq": 800, "gate": 0.05}]})");
    Write("boop.json", R"({"layers": [{"freq": 400, "gate": 0.1}]})");
    Write("broken.json", R"({"layers": [)");
    // Well-formed JSON with a key the synthesiser does not know: it is rejected like the
    // unparsable file above, while the text file below is passed over without a log line.
    Write("typo.json", R"({"layerz": []})");
    Write("notes.txt", "not a clip");
    ScopedLogCapture log;
    ClipLibrary library;
    EXPECT_EQ(library.LoadFolder(dir.string()), 2);
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"beep", "boop"}));
    EXPECT_EQ(log.Sink().Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("broken"));
    EXPECT_TRUE(log.Contains("unknown key 'layerz'"));
    // The clip runs 0.05 s beyond its gate: 0.1 + 0.05 = 0.15 s.
    EXPECT_NEAR(library.Get("boop")->LengthSeconds(), 0.15f, 1e-3f);
}

// From a warm cache a clip is read when first asked for, so a start-up reads only what it plays;
// an entry damaged by then is synthesised again, never played, and a changed parameter file is
// synthesised at once.
TEST_F(ClipLibraryTest, CachedClipsAreReadAtFirstUseAndADamagedOneIsSynthesisedAgain) {
    Write("beep.json", R"({"layers": [{"freq": 800, "gate": 0.05}]})");
    Write("boop.json", R"({"layers": [{"freq": 400, "gate": 0.1}]})");
    const std::string cache = (dir / "cache").string();
    ClipLibrary cold;
    ASSERT_EQ(cold.LoadFolder(dir.string(), cache), 2);
    const ClipPtr beep = cold.Get("beep");
    ASSERT_NE(beep, nullptr);

    ClipLibrary warm;
    ASSERT_EQ(warm.LoadFolder(dir.string(), cache), 2);
    EXPECT_EQ(warm.Names(), (std::vector<std::string>{"beep", "boop"}));
    EXPECT_TRUE(warm.Has("beep"));
    EXPECT_EQ(warm.Size(), 2u);
    {
        // One sample byte flipped after the folder was listed.
        std::fstream f(dir / "cache" / "beep.clip", std::ios::in | std::ios::out | std::ios::binary);
        // Opening for reading as well as writing keeps the file's content, where writing alone
        // would empty it. The put overwrites one byte, the seventh from the end, and the length
        // stays the same.
        f.seekp(-7, std::ios::end);
        f.put('\x7f');
    }
    ScopedLogCapture log;
    const ClipPtr again = warm.Get("beep");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(log.Contains("damaged")) << "the entry is checked when it is read, not when listed";
    EXPECT_EQ(again->Samples(), beep->Samples());
    EXPECT_EQ(warm.Get("beep"), again) << "read once";
    EXPECT_EQ(warm.Get("boop")->Samples(), cold.Get("boop")->Samples());

    // The cache still holds the entry made from the old text. Playing that would give 0.1 + 0.05 =
    // 0.15 s, while the new gate gives 0.2 + 0.05 = 0.25 s.
    Write("boop.json", R"({"layers": [{"freq": 300, "gate": 0.2}]})");
    ClipLibrary changed;
    ASSERT_EQ(changed.LoadFolder(dir.string(), cache), 2);
    EXPECT_NEAR(changed.Get("boop")->LengthSeconds(), 0.25f, 1e-3f);
}

// Music is synthesised when first asked for, even with nothing cached: the first start pays for
// the loop of the level it opens only. A bad music file says so then, once, and gives null.
TEST_F(ClipLibraryTest, MusicIsSynthesisedAtFirstUse) {
    Write("beep.json", R"({"layers": [{"freq": 800, "gate": 0.05}]})");
    Write("loop.json", R"({"kind": "music", "tempo": 120, "bars": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "env": {"a": 0.001, "d": 0.0, "s": 1.0, "r": 0.1}}},
        "tracks": [{"instrument": "tone", "bars": ["A4 . . ."]}]})");
    // The track names an instrument that is not defined. Loading still counts this file among the
    // three, since the mistake comes out only when Get synthesises it.
    Write("wrong.json", R"({"kind": "music", "tempo": 120, "bars": 1, "tracks": [{"instrument": "none"}]})");
    const std::filesystem::path cache = dir / "cache";
    ClipLibrary library;
    ASSERT_EQ(library.LoadFolder(dir.string(), cache.string()), 3);
    EXPECT_TRUE(std::filesystem::exists(cache / "beep.clip"));
    EXPECT_FALSE(std::filesystem::exists(cache / "loop.clip")) << "not synthesised while loading";
    const ClipPtr loop = library.Get("loop");
    ASSERT_NE(loop, nullptr);
    // One bar of four beats at 120 beats a minute: 4 * 60 / 120 = 2 s.
    EXPECT_NEAR(loop->LengthSeconds(), 2.0f, 1e-3f);
    EXPECT_TRUE(std::filesystem::exists(cache / "loop.clip"));
    EXPECT_EQ(library.Get("loop"), loop) << "synthesised once";

    ScopedLogCapture log;
    EXPECT_EQ(library.Get("wrong"), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("wrong"));
}

// A prefetched clip is read on a worker thread: Get gives what it would have read itself, once,
// with a damaged entry synthesised again as before; a library let go with a read still running
// waits for it.
TEST_F(ClipLibraryTest, APrefetchedClipIsTheOneGetWouldRead) {
    Write("beep.json", R"({"layers": [{"freq": 800, "gate": 0.05}]})");
    Write("loop.json", R"({"kind": "music", "tempo": 120, "bars": 1, "stepsPerBeat": 1,
        "instruments": {"tone": {"wave": "sine", "env": {"a": 0.001, "d": 0.0, "s": 1.0, "r": 0.1}}},
        "tracks": [{"instrument": "tone", "bars": ["A4 . . ."]}]})");
    const std::filesystem::path cache = dir / "cache";
    ClipLibrary first;
    ASSERT_EQ(first.LoadFolder(dir.string(), cache.string()), 2);
    first.Prefetch("loop");  // nothing cached yet: synthesised on the worker
    first.Prefetch("loop");
    const ClipPtr loop = first.Get("loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_NEAR(loop->LengthSeconds(), 2.0f, 1e-3f);
    EXPECT_TRUE(std::filesystem::exists(cache / "loop.clip"));
    // The clip is already held, so this must not replace it: the pointer from the first Get has to
    // stay the current one.
    first.Prefetch("loop");
    EXPECT_EQ(first.Get("loop"), loop) << "read once";

    ClipLibrary second;
    ASSERT_EQ(second.LoadFolder(dir.string(), cache.string()), 2);
    {
        std::fstream f(cache / "loop.clip", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-7, std::ios::end);
        f.put('\x7f');
    }
    ScopedLogCapture log;
    second.Prefetch("loop");
    second.Prefetch("beep");
    second.Prefetch("nothing");
    const ClipPtr again = second.Get("loop");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Samples(), loop->Samples());
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_EQ(second.Get("beep")->Samples(), first.Get("beep")->Samples());
    EXPECT_EQ(second.Get("nothing"), nullptr);
    EXPECT_TRUE(log.Contains("'nothing'"));

    ClipLibrary third;
    ASSERT_EQ(third.LoadFolder(dir.string(), cache.string()), 2);
    // No Get follows. The library is destroyed at the end of the body, perhaps with the read still
    // running, and TearDown deletes the folder after that, so the worker must be done by then.
    third.Prefetch("loop");
}

TEST_F(ClipLibraryTest, UnknownNameLogsOneLineAndGivesNull) {
    ClipLibrary library;
    library.Add(AudioClip("coin", {0.1f, 0.2f}));
    ScopedLogCapture log;
    EXPECT_EQ(library.Get("coins"), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'coins'"));
    ASSERT_NE(library.Get("coin"), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

// Get hands out shared ownership, so the one-frame clip lives on in held while the library already
// gives the two-frame one under the same name.
TEST_F(ClipLibraryTest, AddingANameAgainReplacesTheClipButKeepsPlayingCopiesAlive) {
    ClipLibrary library;
    library.Add(AudioClip("coin", {0.1f}));
    const ClipPtr held = library.Get("coin");
    library.Add(AudioClip("coin", {0.2f, 0.3f}));
    EXPECT_EQ(library.Size(), 1u);
    EXPECT_EQ(library.Get("coin")->FrameCount(), 2u);
    EXPECT_EQ(held->FrameCount(), 1u);
}

TEST_F(ClipLibraryTest, MissingFolderLogsAndLoadsNothing) {
    ScopedLogCapture log;
    ClipLibrary library;
    EXPECT_EQ(library.LoadFolder((dir / "absent").string()), 0);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

}  // namespace
}  // namespace gr
