/*
 * Logs events through the local analytics service into an in-memory database and reads them back,
 * checking the service name, event names and exact JSON payloads.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteEventLog.h"
#include "services/local/LocalAppAnalytics.h"

using namespace gr;

namespace {

TEST(LocalAppAnalyticsTest, QueuesEventsWithTheirParametersInOrder) {
    auto db = SqliteDatabase::OpenInMemory({SqliteEventLog::Table()});
    SqliteEventLog events(db);
    LocalAppAnalytics analytics(events);

    analytics.LogEvent("ad_impression", {{"z", "1"}, {"a", "say \"hi\""}, {"m", ""}});
    analytics.LogEvent("empty", {});
    analytics.LogEvent("twice", {{"k", "first"}, {"j", "x"}, {"k", "last"}});

    const auto all = events.ReadAll();
    ASSERT_EQ(all.size(), 3u);
    for (const auto& e : all) EXPECT_EQ(e.service, "app");
    EXPECT_EQ(all[0].name, "ad_impression");
    EXPECT_EQ(all[0].payload, R"({"z":"1","a":"say \"hi\"","m":""})");
    EXPECT_EQ(all[1].payload, "{}");
    // A repeated name keeps its first position but takes the last value: k stays ahead of j and
    // ends as "last".
    EXPECT_EQ(all[2].payload, R"({"k":"last","j":"x"})");
}

}  // namespace
