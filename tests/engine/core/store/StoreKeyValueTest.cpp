/*
 * Checks that the in-memory and SQLite key-value stores follow the same rules for typed reads, and
 * that the SQLite one keeps its data across locks, reopening and checkpoints. The parameterized
 * tests run the same writes and expected reads against each backend. A read of the wrong type
 * gives the caller's default instead of converting the value. The remaining tests are for SQLite
 * alone and look at the file through raw SQLite calls.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/store/MemoryKeyValueStore.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "support/TempDir.h"
#include "support/StoreWriteLock.h"

namespace gr {
namespace {

// SqliteLocked: every write happens while another connection holds the file's write lock, so it
// is only kept in memory; reads must not tell the difference, before or after the lock is gone.
enum class Backend { Memory, Sqlite, SqliteReopened, SqliteLocked };

// One run of writes on an empty store and what each kind of read must give afterwards. A result
// equal to the default means the read found no value of its type, whatever HasKey says.
struct TypeCase {
    const char* name;
    std::function<void(KeyValueStore&)> write;
    bool hasKey;
    int intValue;  // read with default -7
    std::string stringValue;  // read with default "def"
};

const std::string kKey = "k";

// The string "42" shows that text is not parsed: GetInt still gives -7. A stored 0 or empty string
// counts as present, so it must come back in place of the default. The byte string passes its
// length of 15 to keep what follows the zero byte.
std::vector<TypeCase> TypeCases() {
    using S = KeyValueStore;
    return {
        {"missing", [](S&) {}, false, -7, "def"},
        {"int", [](S& s) { s.SetInt(kKey, 42); }, true, 42, "def"},
        {"zero is a value", [](S& s) { s.SetInt(kKey, 0); }, true, 0, "def"},
        {"int min", [](S& s) { s.SetInt(kKey, INT_MIN); }, true, INT_MIN, "def"},
        {"int max", [](S& s) { s.SetInt(kKey, INT_MAX); }, true, INT_MAX, "def"},
        {"string", [](S& s) { s.SetString(kKey, "hello"); }, true, -7, "hello"},
        {"digits are still text", [](S& s) { s.SetString(kKey, "42"); }, true, -7, "42"},
        {"empty string is a value", [](S& s) { s.SetString(kKey, ""); }, true, -7, ""},
        {"bytes kept exactly", [](S& s) { s.SetString(kKey, std::string("a\0b \xC3\xBC 'q' \"d\"\n", 15)); }, true,
         -7, std::string("a\0b \xC3\xBC 'q' \"d\"\n", 15)},
        {"string replaces int", [](S& s) { s.SetInt(kKey, 1); s.SetString(kKey, "x"); }, true, -7, "x"},
        {"int replaces string", [](S& s) { s.SetString(kKey, "x"); s.SetInt(kKey, 5); }, true, 5, "def"},
        {"last write wins", [](S& s) { s.SetInt(kKey, 1); s.SetInt(kKey, 2); }, true, 2, "def"},
        {"deleted", [](S& s) { s.SetInt(kKey, 1); s.DeleteKey(kKey); }, false, -7, "def"},
        {"other keys untouched", [](S& s) { s.SetInt(kKey, 3); s.SetInt("k2", 4); s.DeleteKey("k2"); s.DeleteKey("nope"); },
         true, 3, "def"},
    };
}

class StoreTypeRulesTest : public ::testing::TestWithParam<Backend> {};

TEST_P(StoreTypeRulesTest, ReadsFollowTheStoredType) {
    for (const TypeCase& c : TypeCases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::unique_ptr<KeyValueStore> store;
        if (GetParam() == Backend::Memory) store = std::make_unique<MemoryKeyValueStore>();
        else store = SqliteKeyValueStore::Open(dir.Path());
        // The store is captured by reference, so the same lambda reads from the new object after a
        // reopen.
        auto expectReads = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_EQ(store->HasKey(kKey), c.hasKey);
            EXPECT_EQ(store->GetInt(kKey, -7), c.intValue);
            EXPECT_EQ(store->GetString(kKey, "def"), c.stringValue);
        };
        if (GetParam() == Backend::SqliteLocked) {
            ScopedLogCapture quiet;
            // The lock is taken after the store has opened, so it is the writes that run into it
            // and not the opening.
            WriteLock lock(dir.File("prefs.db"));
            c.write(*store);
            expectReads("while locked");
            lock.Release();
            store->Flush();
            // The cast holds because this branch runs only for a backend made by
            // SqliteKeyValueStore::Open. A count of 0 shows that Flush left nothing in memory
            // alone, so the reopened store below has to find it all in the file.
            EXPECT_EQ(static_cast<SqliteKeyValueStore&>(*store).PendingCount(), 0u);
        } else {
            c.write(*store);
        }
        if (GetParam() == Backend::SqliteReopened || GetParam() == Backend::SqliteLocked) {
            // The old store has to be closed first. Assignment alone would run Open while the old
            // connection still existed, and the read would not prove that a closed file holds the
            // data.
            store.reset();
            store = SqliteKeyValueStore::Open(dir.Path());
        }
        expectReads("read back");
    }
}

TEST_P(StoreTypeRulesTest, KeysAreOpaqueText) {
    // The values are 10 to 13 in this order, so two keys that were mixed up would show as a wrong
    // number. The empty string is a key like the others.
    const std::string odd[] = {"", "k'; DROP TABLE prefs; --", "?1", "\xE2\x9C\x93 level/3"};
    TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    if (GetParam() == Backend::Memory) store = std::make_unique<MemoryKeyValueStore>();
    else store = SqliteKeyValueStore::Open(dir.Path());
    for (int i = 0; i < 4; ++i) store->SetInt(odd[i], i + 10);
    if (GetParam() == Backend::SqliteReopened) {
        store.reset();
        store = SqliteKeyValueStore::Open(dir.Path());
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store->GetInt(odd[i]), i + 10) << odd[i];
    // Fails if the second key was cut off at its quote and stored as plain k.
    EXPECT_FALSE(store->HasKey("k"));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTypeRulesTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::SqliteReopened, Backend::SqliteLocked),
                         [](const auto& info) {
                             // These strings become part of the test names, where GoogleTest
                             // accepts only letters, digits and underscores and wants each name to
                             // be unique.
                             switch (info.param) {
                                 case Backend::Memory: return std::string("Memory");
                                 case Backend::Sqlite: return std::string("Sqlite");
                                 case Backend::SqliteLocked: return std::string("SqliteLocked");
                                 default: return std::string("SqliteReopened");
                             }
                         });

// Values another program put in the file are only read when they have the store's own types.
TEST(StoreSqliteTest, ForeignValuesReadAsDefaults) {
    TempDir dir;
    auto store = SqliteKeyValueStore::Open(dir.Path());
    // The rows go in through the store's own connection, bypassing its setters. The wide value is
    // 2^40, an integer that SQLite can hold but an int cannot, so GetInt must give the default
    // rather than a truncated number.
    ASSERT_EQ(sqlite3_exec(store->Database()->Handle(),
                           "INSERT INTO prefs VALUES('real', 1.5), ('blob', x'4142'), ('wide', 1099511627776)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const char* key : {"real", "blob", "wide"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store->HasKey(key));
        EXPECT_EQ(store->GetInt(key, -7), -7);
        EXPECT_EQ(store->GetString(key, "def"), "def");
    }
}

// Returns the number of rows found for the key and leaves *value untouched when there are none.
int CountRowsInMainFileOnly(const TempDir& dir, const std::string& key, int* value) {
    // A copy of the main file without its journal shows what a checkpoint has written.
    const std::string copy = dir.File("copy.db");
    // The helper runs more than once in the same directory, so an earlier copy has to be
    // overwritten.
    std::filesystem::copy_file(dir.File(kStoreFileName), copy, std::filesystem::copy_options::overwrite_existing);
    // A journal left beside an earlier copy would be read together with the new one and hide what
    // the main file lacks. Removing a file that does not exist is not an error here.
    std::filesystem::remove(copy + "-wal");
    std::filesystem::remove(copy + "-shm");
    sqlite3* db = nullptr;
    sqlite3_open(copy.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    int rows = 0;
    // If the copy has no prefs table yet, prepare leaves stmt null, step returns no row and the
    // result is 0.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++rows;
        *value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// More commits than the automatic checkpoint's default threshold of 1000 pages: with it on,
// some of them would have reached the main file on their own.
TEST(StoreSqliteTest, WritesStayInJournalUntilCheckpoint) {
    TempDir dir;
    auto store = SqliteKeyValueStore::Open(dir.Path());
    for (int i = 1; i <= 1100; ++i) store->SetInt("k", i);
    int value = 0;
    EXPECT_EQ(CountRowsInMainFileOnly(dir, "k", &value), 0);
    store->Checkpoint();
    // Writing one key 1100 times has to leave a single row, holding the last value.
    ASSERT_EQ(CountRowsInMainFileOnly(dir, "k", &value), 1);
    EXPECT_EQ(value, 1100);
}

TEST(StoreSqliteTest, HealthyFileOpensSilentlyAndPersistent) {
    TempDir dir;
    ScopedLogCapture log;
    // The first pass creates the nested folders and the file; the second opens what the first left
    // behind.
    for (int run = 0; run < 2; ++run) {
        auto db = OpenStoreDatabase(dir.File("nested/data"));
        EXPECT_TRUE(db->IsPersistent());
        EXPECT_EQ(db->Path(), dir.File("nested/data/prefs.db"));
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("nested/data/prefs.db")));
    // Lines of every level count here, so even an informational message on a normal open would
    // fail the test.
    EXPECT_TRUE(log.Sink().Lines().empty());
}

}  // namespace
}  // namespace gr
