/*
 * Gives the store files it cannot use and checks what it does with them. DamageCases builds a set
 * of broken prefs.db files, and the tests open a store on them, then look at the directory through
 * DamagedCopies and at the captured log. Damaged files must be moved aside unchanged and replaced
 * by a fresh one. A location that cannot be written, or a file that is only locked, must lead to
 * an in-memory store instead, with nothing renamed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "engine/core/Log.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "support/TempDir.h"

namespace gr {
namespace {
namespace fs = std::filesystem;

// The ASSERT macros return from this function only, so a failure here is recorded but does not
// stop the caller.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Lists the main file of each damaged set; the -wal and -shm companions are skipped so that one
// set counts once. Directory order is unspecified, so callers must count or sort, not rely on
// positions.
std::vector<std::string> DamagedCopies(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        const std::string n = e.path().filename().string();
        if (n.rfind("prefs.db.damaged-", 0) == 0 && n.find("-wal") == std::string::npos &&
            n.find("-shm") == std::string::npos)
            names.push_back(n);
    }
    return names;
}

// The make function receives an empty directory and must leave a prefs.db in it that the store
// should refuse. The name only labels failures.
struct DamageCase {
    const char* name;
    std::function<void(const TempDir&)> make;
};

// The same n gives the same bytes on every run: they start 11, 48, 85 and wrap at 251, so index 7
// gives 270 % 251 = 19.
std::string Garbage(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>((i * 37 + 11) % 251);
    return s;
}

std::vector<DamageCase> DamageCases() {
    return {
        {"not a database",
         [](const TempDir& d) {
             // The write-ahead log is junk too, so the test can check that it moves along with the
             // main file.
             WriteFileBytes(d.File("prefs.db"), Garbage(3000));
             WriteFileBytes(d.File("prefs.db-wal"), Garbage(100));
         }},
        {"pages overwritten",
         [](const TempDir& d) {
             {
                 auto store = SqliteKeyValueStore::Open(d.Path());
                 // 400 values of 200 bytes come to 80,000 bytes, far more than the three pages
                 // required below. The inner scope closes the store before the file is read and
                 // overwritten.
                 for (int i = 0; i < 400; ++i) store->SetString("old" + std::to_string(i), std::string(200, 'v'));
             }
             std::string bytes = ReadFileBytes(d.File("prefs.db"));
             ASSERT_GT(bytes.size(), 3u * 4096);
             // Starting at 4096 leaves the SQLite header at the front of the file intact, so it
             // still looks like a database and the damage only shows further in.
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5A);
             WriteFileBytes(d.File("prefs.db"), bytes);
         }},
        // Passes the quick check: the table's row reads fine, only the index no longer agrees.
        {"index disagrees with its table",
         [](const TempDir& d) {
             {
                 auto store = SqliteKeyValueStore::Open(d.Path());
                 store->SetInt("old", 1);
                 store->SetInt("CurLevelMarker", 3);
                 // The byte search below looks in prefs.db alone, so the rows have to be moved
                 // there first.
                 store->Checkpoint();
             }
             std::string bytes = ReadFileBytes(d.File("prefs.db"));
             // The key's text is stored twice, once in the table row and once in the primary key's
             // index. Only the first occurrence is changed, so the two disagree.
             const size_t at = bytes.find("CurLevelMarker");
             ASSERT_NE(at, std::string::npos);
             ASSERT_NE(bytes.find("CurLevelMarker", at + 1), std::string::npos) << "key not in both table and index";
             // Offset 13 is the last letter, turning CurLevelMarker into CurLevelMarkeS. The
             // length stays the same, so the record itself remains well formed.
             bytes[at + 13] = 'S';
             WriteFileBytes(d.File("prefs.db"), bytes);
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(d.File("prefs.db").c_str(), &db), SQLITE_OK);
             sqlite3_stmt* stmt = nullptr;
             sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
             ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
             // Proves the premise of this case: a store relying on quick_check alone would accept
             // this file.
             EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok");
             sqlite3_finalize(stmt);
             sqlite3_close(db);
         }},
        {"prefs with other columns",
         [](const TempDir& d) { RunSql(d.File("prefs.db"), "CREATE TABLE prefs(k, v); INSERT INTO prefs VALUES('old', 1)"); }},
        {"prefs without a key",
         [](const TempDir& d) {
             // The column names are right, but nothing makes key unique, so checking names alone
             // would not be enough to reject this table.
             RunSql(d.File("prefs.db"), "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('old', 1)");
         }},
        {"events with other columns",
         [](const TempDir& d) {
             // Here prefs is as it should be and only events is wrong. The file is still replaced
             // as a whole, so the old preference is gone from the new store.
             RunSql(d.File("prefs.db"),
                    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL); CREATE TABLE events(x);"
                    "INSERT INTO prefs VALUES('old', 1)");
         }},
    };
}

// Whatever is wrong with the file, it ends up under a new name with every byte as it was, one
// line says so, and the game runs on a fresh file that keeps what is written next.
TEST(StoreRecoveryTest, UnusableFileIsMovedAsideAndReplaced) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        // Taken before the store touches the directory, so the moved copies can be compared byte
        // for byte.
        const std::string before = ReadFileBytes(dir.File("prefs.db"));
        const std::string wal = ReadFileBytes(dir.File("prefs.db-wal"));
        {
            ScopedLogCapture log;
            auto store = SqliteKeyValueStore::Open(dir.Path());
            EXPECT_TRUE(store->Database()->IsPersistent());
            EXPECT_FALSE(store->HasKey("old"));
            store->SetInt("new", 1);

            const auto copies = DamagedCopies(dir);
            ASSERT_EQ(copies.size(), 1u);
            // The whole name has to match, so a first copy carries no extra suffix.
            EXPECT_TRUE(std::regex_match(copies[0], std::regex(R"(prefs\.db\.damaged-\d{8}-\d{6})"))) << copies[0];
            EXPECT_EQ(ReadFileBytes(dir.File(copies[0])), before);
            EXPECT_EQ(ReadFileBytes(dir.File(copies[0] + "-wal")), wal);
            ASSERT_EQ(log.Sink().Lines().size(), 1u);
            EXPECT_NE(log.Sink().Lines()[0].find(copies[0]), std::string::npos) << log.Sink().Lines()[0];
        }
        // The first store is closed by now. Opening again must find a healthy file: the value is
        // there, nothing is logged and no second copy appears.
        ScopedLogCapture log;
        auto reopened = SqliteKeyValueStore::Open(dir.Path());
        EXPECT_EQ(reopened->GetInt("new"), 1);
        EXPECT_TRUE(log.Sink().Lines().empty());
        EXPECT_EQ(DamagedCopies(dir).size(), 1u);
    }
}

// Renaming over an existing name would silently destroy the earlier copy.
TEST(StoreRecoveryTest, RepeatedDamageKeepsEveryCopy) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) {
        WriteFileBytes(dir.File("prefs.db"), "junk " + std::to_string(i) + Garbage(600));
        // The returned store is destroyed at the end of this statement, so the file is closed
        // before the next round overwrites it.
        SqliteKeyValueStore::Open(dir.Path());
    }
    std::vector<std::string> contents;
    // The first six bytes, such as "junk 1", tell which round a copy came from. They are sorted
    // because the directory may list the copies in another order.
    for (const auto& name : DamagedCopies(dir)) contents.push_back(ReadFileBytes(dir.File(name)).substr(0, 6));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"junk 0", "junk 1", "junk 2"}));
}

TEST(StoreRecoveryTest, UnwritableLocationFallsBackToMemory) {
    TempDir dir;
    // A plain file where a directory should be: no directory can be created below it, even by root.
    WriteFileBytes(dir.File("blocker"), "x");
    ScopedLogCapture log;
    auto store = SqliteKeyValueStore::Open(dir.File("blocker/data"));
    EXPECT_FALSE(store->Database()->IsPersistent());
    store->SetInt("k", 5);
    store->SetString("s", "t");
    // A checkpoint has no file to work on here; it must neither disturb the values nor add a
    // second log line.
    store->Checkpoint();
    EXPECT_EQ(store->GetInt("k"), 5);
    EXPECT_EQ(store->GetString("s"), "t");
    ASSERT_EQ(log.Sink().Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("memory"));
    EXPECT_EQ(ReadFileBytes(dir.File("blocker")), "x");
}

// A file that is merely busy is healthy: it must stay where it is.
TEST(StoreRecoveryTest, LockedFileIsLeftInPlace) {
    TempDir dir;
    // The temporary store closes at the end of the statement, so the other connection can take its
    // lock.
    SqliteKeyValueStore::Open(dir.Path())->SetInt("old", 3);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("prefs.db").c_str(), &other), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking mode
    // shuts them out too, so the store cannot even read the file.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ScopedLogCapture log;
        auto store = SqliteKeyValueStore::Open(dir.Path());
        EXPECT_FALSE(store->Database()->IsPersistent());
        EXPECT_EQ(log.Sink().Lines().size(), 1u);
        EXPECT_TRUE(DamagedCopies(dir).empty());
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The earlier value must have survived the time the store spent in memory.
    EXPECT_EQ(SqliteKeyValueStore::Open(dir.Path())->GetInt("old"), 3);
}

}  // namespace
}  // namespace gr
