// The line start-up timing waits for: printed once, when the first frame is done, in a headless
// run and in one with a window (SDL's offscreen driver; without a GL context the game falls back
// to headless and still announces it).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playthrough/GameProcess.h"
#include "support/TempDir.h"

namespace gr {
namespace {

TEST(AnnounceFirstFrame, OneLineOnceTheFirstFrameIsDone) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {{"headless", {"--headless"}}, {"window", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--frames", "3", "--announce-first-frame", "--data-dir", dir.Path()});
        GameProcess game(args, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_TRUE(game.Running());
        EXPECT_EQ(game.Line(), "first frame");
        EXPECT_EQ(game.Line(), "");  // once, and nothing else on stdout
        EXPECT_EQ(game.Finish(), 0);
    }
}

}  // namespace
}  // namespace gr
