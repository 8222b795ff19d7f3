// The outside services' local implementations in the real binary: the app-services dependency
// check answers what the setting (here its environment override) says, and the attribution
// service's calls reach the events table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/StoreDatabase.h"
#include "playthrough/GameProcess.h"
#include "support/TempDir.h"

using namespace gr;

namespace {

constexpr const char* kFailureLine = "Could not resolve all app-services dependencies: ";

// The log lines of a short run with the given dependency status ("" for the content's setting).
std::vector<std::string> RunWithStatus(const std::string& dataDir, const std::string& status) {
    GameProcess::Environment env;
    if (!status.empty()) env.push_back({"GRIDRIG_DEPENDENCY_STATUS", status});
    GameProcess game({"--automation", "--headless", "--data-dir", dataDir}, env);
    EXPECT_TRUE(game.Running());
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        game.Send({{"cmd", "frames"}, {"n", 10}});
        const Json reply = game.Send({{"cmd", "log"}});
        for (const Json& line : reply.value("lines", Json::array())) lines.push_back(line.get<std::string>());
    }
    EXPECT_EQ(game.Finish(), 0);
    return lines;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& fragment) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

TEST(ServicesPlaythroughTest, TheDependencyCheckAnswersTheConfiguredStatus) {
    TempDir available, missing;
    EXPECT_EQ(CountContaining(RunWithStatus(available.Path(), ""), kFailureLine), 0);
    const auto lines = RunWithStatus(missing.Path(), "UnavailableMissing");
    EXPECT_EQ(CountContaining(lines, kFailureLine), 1);
    EXPECT_EQ(CountContaining(lines, std::string(kFailureLine) + "UnavailableMissing"), 1);
}

TEST(ServicesPlaythroughTest, TheAttributionConnectIsRecordedInTheEventsTable) {
    TempDir dir;
    RunWithStatus(dir.Path(), "");
    SqliteEventLog events(OpenStoreDatabase(dir.Path()));
    std::vector<std::string> calls;
    for (const EventRecord& r : events.ReadAll())
        if (r.service == "attribution") calls.push_back(r.name);
    // The attribution manager at its start; the advertising facade connects once the mediation
    // service is ready, which may or may not fall within the short run.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4),
              (std::vector<std::string>{"GetInstance", "SetAppStoreType", "Connect", "Subscribe"}));
}

}  // namespace
