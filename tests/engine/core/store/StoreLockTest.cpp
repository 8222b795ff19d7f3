/*
 * Drives the SQLite key-value store and event log while another connection holds the write lock on
 * prefs.db. Changes go in through the store, and FileInt reads the committed values back over a
 * connection of its own, so what the game sees can be compared with what the file holds. The scope
 * or release of a WriteLock decides when a write can land: until then changes stay pending, and a
 * later flush or append writes them. Log lines are captured as well, because the number of
 * messages is part of the expected behaviour.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "support/StoreWriteLock.h"
#include "support/TempDir.h"

namespace gr {
namespace {

// What another connection sees in the file: the committed value of an integer key, if any.
std::optional<long long> FileInt(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    // If the file cannot be opened or the table is not there, no row comes back, so the caller
    // gets nullopt just as for an absent key.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
    std::optional<long long> out;
    if (sqlite3_step(stmt) == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Another process holding the write lock: nothing is dropped, nothing is committed twice, the
// game reads its own changes meanwhile, and all of them land once the lock is gone.
TEST(StoreLockTest, WritesWaitingForALockAreKeptAndLandTogether) {
    TempDir dir;
    const std::string file = dir.File("prefs.db");
    auto store = SqliteKeyValueStore::Open(dir.Path());
    // Written before the lock exists, so the file holds known committed values to compare with
    // later.
    store->SetInt("Coins", 100);
    store->SetInt("gone", 1);
    ScopedLogCapture log;
    {
        WriteLock lock(file);
        // The last change to a key wins: Coins goes 90 then 80, wheel 1 then 2. The deleted key
        // must read as absent although its row is still in the file.
        store->SetInt("Coins", 90);
        store->SetInt("wheel", 1);
        store->SetInt("Coins", 80);
        store->SetInt("wheel", 2);
        store->DeleteKey("gone");
        // Asking for a flush or checkpoint under the lock must neither drop the pending changes
        // nor make the store give up on the file.
        store->Flush();
        store->Checkpoint();
        EXPECT_EQ(store->GetInt("Coins"), 80);
        EXPECT_EQ(store->GetInt("wheel"), 2);
        EXPECT_FALSE(store->HasKey("gone"));
        EXPECT_TRUE(store->Persists()) << "a lock is waited out, not a reason to give up on the file";
        // The write lock does not keep readers out, so this sees the last commit: Coins is still
        // 100 and wheel has no row.
        EXPECT_EQ(FileInt(file, "Coins"), 100);
        EXPECT_EQ(FileInt(file, "wheel"), std::nullopt);
        // Five changes, a flush and a checkpoint all meet the lock, yet it is logged once. This is
        // an ASSERT because the next line indexes the first entry.
        ASSERT_EQ(log.Sink().Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("locked")) << log.Sink().Lines()[0];
    }
    store->Flush();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(FileInt(file, "Coins"), 80);
    EXPECT_EQ(FileInt(file, "wheel"), 2);
    EXPECT_EQ(FileInt(file, "gone"), std::nullopt);
    // With nothing left pending, a single write commits at once again, without a flush.
    store->SetInt("Coins", 70);
    EXPECT_EQ(FileInt(file, "Coins"), 70);
    EXPECT_EQ(log.Sink().Lines().size(), 2u) << "one line when the kept changes are written";
}

// A purchase's part, charge and count are committed together, never one without the others.
TEST(StoreLockTest, ABatchCommitsWholeWhenItEnds) {
    TempDir dir;
    const std::string file = dir.File("prefs.db");
    auto store = SqliteKeyValueStore::Open(dir.Path());
    {
        // The commit happens when the outermost batch is destroyed, so the braces decide when the
        // file changes.
        KeyValueStore::Batch purchase(store.get());
        store->SetInt("Coins", 90);
        {
            KeyValueStore::Batch inner(store.get());
            store->SetInt("wheel", 1);
        }
        EXPECT_EQ(FileInt(file, "wheel"), std::nullopt) << "an inner batch does not commit";
        EXPECT_EQ(store->GetInt("Coins"), 90);
        EXPECT_EQ(FileInt(file, "Coins"), std::nullopt);
    }
    EXPECT_EQ(FileInt(file, "Coins"), 90);
    EXPECT_EQ(FileInt(file, "wheel"), 1);

    // Under a lock the whole batch waits, and lands whole.
    WriteLock lock(file);
    {
        ScopedLogCapture quiet;
        KeyValueStore::Batch purchase(store.get());
        store->SetInt("Coins", 80);
        store->SetInt("wheel", 2);
    }
    // The lock object lives to the end of the test, so it is released by hand before the flush
    // that writes the waiting batch.
    lock.Release();
    store->Flush();
    EXPECT_EQ(FileInt(file, "Coins"), 80);
    EXPECT_EQ(FileInt(file, "wheel"), 2);
}

TEST(StoreLockTest, ChangesStillKeptAtCloseAreReportedLost) {
    TempDir dir;
    auto store = SqliteKeyValueStore::Open(dir.Path());
    WriteLock lock(dir.File("prefs.db"));
    ScopedLogCapture log;
    store->SetInt("Coins", 5);
    // Destroying the store is its last chance to write. The lock is still held, so the one pending
    // change is lost and must be counted in the log.
    store.reset();
    EXPECT_TRUE(log.Contains("1 change(s) could not be written"));
    lock.Release();
    EXPECT_EQ(FileInt(dir.File("prefs.db"), "Coins"), std::nullopt);
}

TEST(StoreLockTest, EventsWaitingForALockKeepTheirOrderAndTime) {
    TempDir dir;
    auto db = OpenStoreDatabase(dir.Path());
    int second = 0;
    // The clock advances one second per call, so event number n should carry second n. Reading it
    // again when a waiting event is finally written would shift the times and fail the check
    // below.
    SqliteEventLog events(db, [&] { return std::chrono::system_clock::time_point(std::chrono::seconds(++second)); });
    events.Append("level", "first", "{}");
    {
        ScopedLogCapture quiet;
        WriteLock lock(dir.File("prefs.db"));
        // False means not written yet, not rejected: the event stays pending with the time it was
        // given.
        EXPECT_FALSE(events.Append("level", "second", "{}"));
        EXPECT_FALSE(events.Append("level", "third", "{}"));
        EXPECT_EQ(events.PendingCount(), 2u);
    }
    // The first append after the lock is gone must also write the two waiting events, and ahead of
    // its own, or the order below would be wrong.
    EXPECT_TRUE(events.Append("level", "fourth", "{}"));
    const auto all = events.ReadAll();
    ASSERT_EQ(all.size(), 4u);
    const char* names[] = {"first", "second", "third", "fourth"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[i].name, names[i]);
        EXPECT_EQ(all[i].time, SqliteEventLog::FormatTime(std::chrono::system_clock::time_point(std::chrono::seconds(i + 1))));
    }
}

}  // namespace
}  // namespace gr
