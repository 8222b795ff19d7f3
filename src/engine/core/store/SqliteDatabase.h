#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace gr {

// One table a client of the database needs. `create` must use CREATE TABLE IF NOT EXISTS.
struct SqliteTable {
    std::string name;
    std::string create;
};

// One SQLite connection to one file, shared by every client of that file (hand the shared_ptr
// to each). Write-ahead journal, synchronous=NORMAL: a committed write survives the process being
// killed. The automatic checkpoint is off because it stalls one write in about a thousand for
// several milliseconds; call Checkpoint() at a quiet moment instead.
//
// Opening never fails. A file that cannot be used as it is (not a database, fails the integrity
// check, an index included, or holds one of the tables with a different column layout) is renamed to
// "<file>.damaged-YYYYMMDD-HHMMSS" (UTC) together with its -wal/-shm/-journal companions, one
// warning is logged, and a fresh file is created in its place; nothing is deleted or overwritten.
// When no file can be used (directory missing or not writable, file locked by another process,
// disk full) the database lives in memory for this run, again with one warning.
//
// One thread only: the connection and the statements cached by its clients are not shared.
class SqliteDatabase {
public:
    static std::shared_ptr<SqliteDatabase> Open(const std::string& path, const std::vector<SqliteTable>& tables);
    static std::shared_ptr<SqliteDatabase> OpenInMemory(const std::vector<SqliteTable>& tables);

    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* Handle() const { return db_; }
    // The file asked for; the data is only there when IsPersistent().
    const std::string& Path() const { return path_; }
    bool IsPersistent() const { return persistent_; }

    // Copies journaled pages into the main file without waiting for readers.
    void Checkpoint();

    // Runs `writes` (the statements of one change, returning the first failing result or
    // SQLITE_OK) in one transaction that either commits whole or leaves nothing behind. Never
    // waits for another connection's write lock: a locked file answers SQLITE_BUSY at once.
    // Returns the first failure, or SQLITE_OK once committed.
    int WriteTransaction(const std::function<int()>& writes);

    // Records the outcome of an operation: true for SQLITE_OK, SQLITE_ROW and SQLITE_DONE.
    // A failure is logged once per action; further failures of that action stay quiet until it
    // succeeds again, so a full disk cannot flood the log. `action` names the operation.
    bool Report(int rc, const char* action);

private:
    SqliteDatabase(sqlite3* db, std::string path, bool persistent);

    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string path_;
    bool persistent_;
    std::set<std::string, std::less<>> failing_;
};

}  // namespace gr
