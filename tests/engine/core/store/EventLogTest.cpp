/*
 * Checks that the SQLite event log keeps service, name, payload and time exactly, in append order,
 * and shares a database with the key-value store. Events go in through Append and come back
 * through ReadAll, in places after the database was closed and reopened. A log can be given a
 * clock, which lets a test expect an exact time. Delivered events are dropped by id, so the ids
 * have to keep rising.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "support/TempDir.h"

namespace gr {
namespace {
using namespace std::chrono;

system_clock::time_point At(int64_t ms) { return system_clock::time_point(milliseconds(ms)); }

TEST(EventLogTest, TimesAreUtcWithMilliseconds) {
    // The value 7 ms shows the zero padding to three digits. At -1 the seconds have to round down
    // to -1 with 999 ms left over; rounding toward zero would leave a negative millisecond part.
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1797967440123, "2026-12-22T19:24:00.123Z"},
        {1797967440007, "2026-12-22T19:24:00.007Z"},
        {951868799999, "2000-02-29T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(SqliteEventLog::FormatTime(At(c.ms)), c.text) << c.ms;
}

struct Sent {
    std::string service, name, payload;
};

// The payloads are hard on quoting and length handling: SQL text, escapes, a zero byte in the
// middle and about 100 KB in one value. The "raw bytes" entry passes its length of 17, because
// building the string from the pointer alone would stop at the zero byte.
std::vector<Sent> SampleEvents() {
    return {
        {"analytics", "level_start", "{}"},
        {"analytics", "purchase", R"({"item":"wheel_2","price":120,"note":"\u00fc \"q\" \\n"})"},
        {"ads", "it's \"quoted\"", "{\"s\":\"'); DROP TABLE events; --\"}"},
        {"ads", "raw bytes", std::string("{\"a\":\"\xC3\xBC\"}\n\0tail", 17)},
        {"analytics", "large", "[" + std::string(100000, '7') + "]"},
    };
}

void ExpectSame(const std::vector<EventRecord>& got, const std::vector<Sent>& sent, const std::string& time) {
    // In a helper, ASSERT leaves only this function, which is enough to keep the loop from
    // indexing past the end of got.
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].name);
        EXPECT_EQ(got[i].service, sent[i].service);
        EXPECT_EQ(got[i].name, sent[i].name);
        EXPECT_EQ(got[i].payload, sent[i].payload);
        EXPECT_EQ(got[i].time, time);
        if (i > 0) {
            EXPECT_GT(got[i].id, got[i - 1].id);
        }
    }
}

TEST(EventLogTest, AppendedEventsReadBackExactlyAndInOrderAfterReopen) {
    TempDir dir;
    const auto sent = SampleEvents();
    const auto clock = [] { return At(1797967440123); };
    {
        SqliteEventLog log(OpenStoreDatabase(dir.Path()), clock);
        for (const Sent& e : sent) EXPECT_TRUE(log.Append(e.service, e.name, e.payload));
        EXPECT_EQ(log.Count(), static_cast<int64_t>(sent.size()));
        ExpectSame(log.ReadAll(), sent, "2026-12-22T19:24:00.123Z");
    }
    // No clock is passed this time, so the expected time can only come from the stored rows.
    SqliteEventLog reopened(OpenStoreDatabase(dir.Path()));
    ExpectSame(reopened.ReadAll(), sent, "2026-12-22T19:24:00.123Z");
}

TEST(EventLogTest, RemoveThroughDropsDeliveredEventsOnly) {
    TempDir dir;
    SqliteEventLog log(OpenStoreDatabase(dir.Path()));
    for (const char* n : {"a", "b", "c"}) log.Append("s", n, "{}");
    const auto all = log.ReadAll();
    ASSERT_EQ(all.size(), 3u);
    // The given id is included: a and b go, c stays.
    log.RemoveThrough(all[1].id);
    log.Append("s", "d", "{}");
    const auto left = log.ReadAll();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "c");
    EXPECT_EQ(left[1].name, "d");
    EXPECT_GT(left[1].id, left[0].id);
    EXPECT_EQ(log.Count(), 2);
}

// The store and the event log live in one file on one connection.
TEST(EventLogTest, SharesTheStoreFile) {
    TempDir dir;
    {
        auto store = SqliteKeyValueStore::Open(dir.Path());
        SqliteEventLog log(store->Database());
        store->SetInt("coins", 7);
        log.Append("analytics", "coins", "{\"n\":7}");
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files.push_back(e.path().filename().string());
    // The inner scope has closed the last connection by now, and SQLite then removes its journal
    // files, so prefs.db is the only file left.
    EXPECT_EQ(files, std::vector<std::string>{"prefs.db"});

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("prefs.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT (SELECT value FROM prefs WHERE key = 'coins'), (SELECT payload FROM events)",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 7);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), "{\"n\":7}");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace gr
