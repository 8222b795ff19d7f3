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

bool Completed(const Json& check) { return check.is_object() && check.value("completed", false); }

struct CheckRun {
    Json check = Json::object();  // the state's dependency check once it completed
    std::vector<std::string> lines;
};

// A short run with the given dependency status ("" for the content's setting), until the check
// completed: its report and the log lines up to then.
CheckRun RunWithStatus(const std::string& dataDir, const std::string& status) {
    GameProcess::Environment env;
    if (!status.empty()) env.push_back({"GRIDRIG_DEPENDENCY_STATUS", status});
    GameProcess game({"--automation", "--headless", "--data-dir", dataDir}, env);
    EXPECT_TRUE(game.Running());
    CheckRun run;
    for (int i = 0; i < 2000 && !Completed(run.check); ++i) {
        game.Send({{"cmd", "frames"}, {"n", 1}});
        const Json state = game.Send({{"cmd", "state"}});
        if (state.is_object() && state.contains("services")) run.check = state["services"]["dependencyCheck"];
    }
    const Json reply = game.Send({{"cmd", "log"}});
    for (const Json& line : reply.value("lines", Json::array())) run.lines.push_back(line.get<std::string>());
    EXPECT_EQ(game.Finish(), 0);
    return run;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& fragment) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
}

TEST(ServicesPlaythroughTest, TheDependencyCheckAnswersTheConfiguredStatus) {
    TempDir available, missing;
    const CheckRun ok = RunWithStatus(available.Path(), "");
    ASSERT_TRUE(Completed(ok.check)) << ok.check.dump();
    EXPECT_EQ(ok.check["status"], "Available");
    EXPECT_EQ(ok.check["app"], true);
    EXPECT_EQ(CountContaining(ok.lines, kFailureLine), 0);

    const CheckRun failed = RunWithStatus(missing.Path(), "UnavailableMissing");
    ASSERT_TRUE(Completed(failed.check)) << failed.check.dump();
    EXPECT_EQ(failed.check["status"], "UnavailableMissing");
    EXPECT_EQ(failed.check["app"], false);
    EXPECT_EQ(CountContaining(failed.lines, kFailureLine), 1);
    EXPECT_EQ(CountContaining(failed.lines, std::string(kFailureLine) + "UnavailableMissing"), 1);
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
