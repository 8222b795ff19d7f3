/*
 * Fills a ClipLibrary from a temporary folder or by hand and checks what it holds, what it returns
 * and how many lines it logs. Bad input is never fatal here: a faulty file, an unknown name or a
 * missing folder costs one log line each, and the library stays usable.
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
    void SetUp() override {
        // One folder per test, named after it, keeps tests that run at the same time apart.
        dir = std::filesystem::temp_directory_path() /
              ("gr_cliplib_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }

    std::filesystem::path dir;
};

TEST_F(ClipLibraryTest, LoadsEveryParameterFileAndSkipsBadOnesWithOneLineEach) {
    Write("beep.json", R"({"layers": [{"freq": 800, "gate": 0.05}]})");
    Write("boop.json", R"({"layers": [{"freq": 400, "gate": 0.1}]})");
    // The two bad files fail at different stages: this one is not valid JSON, while the next
    // parses but has an unknown key. The text file is passed over without a log line, which is why
    // two lines are expected below.
    Write("broken.json", R"({"layers": [)");
    Write("typo.json", R"({"layerz": []})");
    Write("notes.txt", "not a clip");
    ScopedLogCapture log;
    ClipLibrary library;
    EXPECT_EQ(library.LoadFolder(dir.string()), 2);
    // Files may be read in any order, so this comparison relies on Names returning them sorted.
    EXPECT_EQ(library.Names(), (std::vector<std::string>{"beep", "boop"}));
    EXPECT_EQ(log.Sink().Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("broken"));
    EXPECT_TRUE(log.Contains("unknown key 'layerz'"));
    // The length is the 0.1 s gate plus 0.05 s of release, which applies when a file gives no
    // envelope.
    EXPECT_NEAR(library.Get("boop")->LengthSeconds(), 0.15f, 1e-3f);
}

TEST_F(ClipLibraryTest, UnknownNameLogsOneLineAndGivesNull) {
    ClipLibrary library;
    library.Add(AudioClip("coin", {0.1f, 0.2f}));
    ScopedLogCapture log;
    EXPECT_EQ(library.Get("coins"), nullptr);
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("'coins'"));
    ASSERT_NE(library.Get("coin"), nullptr);
    // The count is still 1, so a successful lookup logs nothing.
    EXPECT_EQ(log.Sink().Lines().size(), 1u);
}

TEST_F(ClipLibraryTest, AddingANameAgainReplacesTheClipButKeepsPlayingCopiesAlive) {
    ClipLibrary library;
    library.Add(AudioClip("coin", {0.1f}));
    // The held pointer shares ownership of the old clip. Adding the name again swaps the library's
    // own pointer, so the one-sample clip lives on for whoever still holds it.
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
