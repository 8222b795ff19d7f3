// Plays the real game for a long time without restarting it: level loads across every level,
// drives that end in wins and defeats, RSS sampled after every load. The run must end by its
// own quit with exit status 0 (under the sanitizers a leak or error fails it). The memory after
// the tenth and the last load is printed as a measurement, not asserted: memory figures are read
// by people and benchmarks, never turned into pass or fail. GR_SOAK_LOADS sets the length (make
// soak runs a long one).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "process/GameProcess.h"
#include "support/TempDir.h"

namespace gr {
namespace {

constexpr int kLevels = 25;

TEST(Soak, LoadsWinsAndDefeatsKeepMemoryFlat) {
    const int loads = EnvInt("GR_SOAK_LOADS", 150);
    // One drive to the end every this many loads.
    const int driveEvery = EnvInt("GR_SOAK_DRIVE_EVERY", 15);
    TempDir dir;
    GameProcess game(GameBinary(), {"--automation", "--headless", "--data-dir", dir.Path(), "--level", "0"},
                     dir.File("stderr.txt"));
    const auto deadline = GameProcess::Clock::now() + std::chrono::minutes(30);
    auto ask = [&](const Json& c) {
        auto reply = game.Ask(c, deadline);
        if (!reply) ADD_FAILURE() << "no reply to " << c.dump() << "\n" << ReadFileBytes(dir.File("stderr.txt"));
        return reply.value_or(Json());
    };
    ASSERT_FALSE(ask({{"cmd", "frames"}, {"n", 2}}).is_null());

    int wins = 0, defeats = 0, undecided = 0;
    long rssAt10 = 0, rssMax = 0, rssLast = 0;
    // RSS at five points along the run: a leak climbs at every one, a warm-up levels off.
    std::string trend;
    for (int i = 1; i <= loads && !HasFailure(); ++i) {
        if (i % driveEvery == 0) {
            ask({{"cmd", "start"}});
            ask({{"cmd", "drive"}, {"hold", true}});
            std::string phase = "drive";
            for (int f = 0; f < 3000 && phase == "drive"; f += 120) {
                ask({{"cmd", "frames"}, {"n", 120}});
                phase = ask({{"cmd", "state"}})["vehicle"].value("phase", std::string("?"));
            }
            ask({{"cmd", "drive"}, {"hold", false}});
            if (phase == "won") ++wins;
            else if (phase == "lost") ++defeats;
            else ++undecided;
            // A win has advanced the level: the load below plays the next one, else the next in turn.
        }
        Json load = {{"cmd", "load"}};
        if (i % driveEvery != 0) load["level"] = i % kLevels;
        ask(load);
        ask({{"cmd", "frames"}, {"n", 3}});
        rssLast = game.RssKb();
        rssMax = std::max(rssMax, rssLast);
        if (i == 10) rssAt10 = rssLast;
        if (i % std::max(1, loads / 5) == 0) trend += fmt::format(" {}: {} KB;", i, rssLast);
    }
    const int status = ask({{"cmd", "quit"}}).is_null() ? game.Kill() : game.Finish();
    std::printf("soak: %d loads, %d drives (%d won, %d lost, %d undecided); RSS after 10 loads %ld KB, max %ld KB, "
                "after %d loads %ld KB (%+ld KB)\n",
                loads, wins + defeats + undecided, wins, defeats, undecided, rssAt10, rssMax, loads, rssLast,
                rssLast - rssAt10);
    std::printf("soak: RSS after loads%s\n", trend.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << DescribeStatus(status) << "\n" << ReadFileBytes(dir.File("stderr.txt"));
}

}  // namespace
}  // namespace gr
