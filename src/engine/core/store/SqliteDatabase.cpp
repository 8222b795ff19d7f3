#include "engine/core/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fmt/format.h>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace gr {
namespace {
namespace fs = std::filesystem;

// Opening may wait a little for another connection's commit; start-up is not a frame.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kReadWaitMs = 100;

// The outcome of trying one file: a ready connection, or the first failure (primary result
// code and a readable reason).
struct Attempt {
    sqlite3* db = nullptr;
    int rc = SQLITE_OK;
    std::string error;
};

// Failures that say nothing about the file's content. Moving the file aside would not help and
// could throw away a healthy file another process is using.
bool IsEnvironmental(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT: return true;
        default: return false;
    }
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement without parameters and keeps the first column of its first row.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// One line per column (name, declared type, not-null flag, default, key position); empty when
// the table does not exist. Compared as a whole so any difference in shape is caught.
int TableLayout(sqlite3* db, const std::string& table, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(
        db, "SELECT name, upper(type), \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid", -1,
        &stmt, nullptr);
    out.clear();
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < 5; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                out += text ? reinterpret_cast<const char*>(text) : "<null>";
                out += c < 4 ? '|' : '\n';
            }
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The layouts the tables get in an empty database. A create statement that fails there is our
// own bug, never the file's fault, so it must not cause a user's file to be moved aside.
std::vector<std::string> ExpectedLayouts(const std::vector<SqliteTable>& tables) {
    std::vector<std::string> layouts;
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    for (const SqliteTable& t : tables) {
        std::string layout;
        GR_ASSERT(Exec(db, t.create.c_str()) == SQLITE_OK, fmt::format("bad create statement: {}", t.create));
        TableLayout(db, t.name, layout);
        GR_ASSERT(!layout.empty(), fmt::format("create statement does not create {}", t.name));
        layouts.push_back(std::move(layout));
    }
    sqlite3_close(db);
    return layouts;
}

Attempt Failed(sqlite3* db, int rc, const std::string& reason) {
    Attempt a;
    a.rc = rc;
    a.error = reason;
    sqlite3_close(db);  // also rolls back an open transaction
    return a;
}

std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Tables already in the file must have exactly the columns we would create. Read-only, so a
// file that fails is left as it was found.
// `complete` tells whether every table is already there.
Attempt CheckTables(sqlite3* db, const std::vector<SqliteTable>& tables, const std::vector<std::string>& layouts,
                    bool& complete) {
    complete = true;
    for (size_t i = 0; i < tables.size(); ++i) {
        std::string layout;
        const int rc = TableLayout(db, tables[i].name, layout);
        if (rc != SQLITE_OK) return Failed(db, rc, ErrorText(db, rc));
        if (layout.empty()) complete = false;
        else if (layout != layouts[i])
            return Failed(db, SQLITE_SCHEMA, fmt::format("table {} has unexpected columns", tables[i].name));
    }
    Attempt ok;
    ok.db = db;
    return ok;
}

Attempt CreateTables(sqlite3* db, const std::vector<SqliteTable>& tables) {
    int rc = Exec(db, "BEGIN IMMEDIATE");
    for (size_t i = 0; rc == SQLITE_OK && i < tables.size(); ++i) rc = Exec(db, tables[i].create.c_str());
    if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
    if (rc != SQLITE_OK) return Failed(db, rc, ErrorText(db, rc));
    Attempt ok;
    ok.db = db;
    return ok;
}

Attempt TryOpen(const std::string& path, const std::vector<SqliteTable>& tables,
                const std::vector<std::string>& layouts) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Failed(db, rc, ErrorText(db, rc));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file has passed every check, closing must not fold a journal into it or delete
    // the journal: both belong to the evidence that gets moved aside.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The full check, not the quick one: only it compares every index with its table, and an
    // index that disagrees makes reads miss rows that are there and writes add a second one.
    // It reads each page once, like the quick check, so it stays a few milliseconds for the
    // stores the game makes (see store_bench).
    std::string check;
    rc = QueryText(db, "PRAGMA integrity_check(1)", check);
    if (rc != SQLITE_OK) return Failed(db, rc, ErrorText(db, rc));
    if (check != "ok") return Failed(db, SQLITE_CORRUPT, "integrity check: " + check);

    bool complete = false;
    Attempt a = CheckTables(db, tables, layouts, complete);
    // A file that already has every table needs no write to open, so another process holding
    // the write lock does not keep it from being used.
    if (a.db && !complete) a = CreateTables(db, tables);
    if (!a.db) return a;

    std::string mode;
    rc = QueryText(db, "PRAGMA journal_mode=WAL", mode);
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA synchronous=NORMAL");
    if (rc == SQLITE_OK) rc = Exec(db, "PRAGMA wal_autocheckpoint=0");
    if (rc != SQLITE_OK) return Failed(db, rc, ErrorText(db, rc));
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return a;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string DamagedName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string name = fmt::format("{}.damaged-{}", path, stamp);
    for (int n = 2; Exists(name) || Exists(name + "-wal"); ++n) name = fmt::format("{}.damaged-{}-{}", path, stamp, n);
    return name;
}

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// Renames the file and its companions. A journal left behind would be replayed into the fresh
// file, so failing to move one counts as failing to move the file. Returns the new name, or
// an empty string with `error` set.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string target = DamagedName(path);
    std::error_code ec;
    fs::rename(path, target, ec);
    for (const char* suffix : kCompanions) {
        if (!ec && Exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
    }
    if (ec) {
        error = ec.message();
        return {};
    }
    return target;
}

}  // namespace

SqliteDatabase::SqliteDatabase(sqlite3* db, std::string path, bool persistent)
    : db_(db), path_(std::move(path)), persistent_(persistent) {
    // Readers in the write-ahead journal only wait for another connection's recovery, which is
    // brief; writers never wait (WriteTransaction).
    sqlite3_busy_timeout(db_, kReadWaitMs);
    sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr);
    sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr);
    sqlite3_prepare_v3(db_, "ROLLBACK", -1, SQLITE_PREPARE_PERSISTENT, &rollback_, nullptr);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_finalize(rollback_);
    sqlite3_close_v2(db_);
}

int SqliteDatabase::WriteTransaction(const std::function<int()>& writes) {
    auto step = [](sqlite3_stmt* stmt) {
        const int rc = stmt ? sqlite3_step(stmt) : SQLITE_MISUSE;
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    sqlite3_busy_timeout(db_, 0);
    int rc = step(begin_);
    sqlite3_busy_timeout(db_, kReadWaitMs);
    if (rc == SQLITE_OK) rc = writes();
    if (rc == SQLITE_OK) rc = step(commit_);
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    return rc;
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::OpenInMemory(const std::vector<SqliteTable>& tables) {
    Attempt a = TryOpen(":memory:", tables, ExpectedLayouts(tables));
    GR_ASSERT(a.db != nullptr, "cannot open an in-memory database: " + a.error);
    return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(a.db, ":memory:", false));
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::Open(const std::string& path, const std::vector<SqliteTable>& tables) {
    const std::vector<std::string> layouts = ExpectedLayouts(tables);
    auto inMemory = [&] {
        auto db = OpenInMemory(tables);
        db->path_ = path;
        return db;
    };

    Attempt first = TryOpen(path, tables, layouts);
    if (first.db) return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(first.db, path, true));

    if (IsEnvironmental(first.rc) || !Exists(path)) {
        Log::Warning("store: cannot use {} ({}); keeping data in memory for this run", path, first.error);
        return inMemory();
    }
    std::string moveError;
    const std::string aside = MoveAside(path, moveError);
    if (aside.empty()) {
        Log::Warning("store: {} is damaged ({}) and cannot be moved aside ({}); keeping data in memory for this run",
                     path, first.error, moveError);
        return inMemory();
    }
    Attempt fresh = TryOpen(path, tables, layouts);
    if (!fresh.db) {
        Log::Warning("store: {} was damaged ({}) and is now {}, but a fresh file cannot be used ({}); keeping data "
                     "in memory for this run",
                     path, first.error, aside, fresh.error);
        return inMemory();
    }
    Log::Warning("store: {} was damaged ({}); moved it to {} and started a fresh file", path, first.error, aside);
    return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(fresh.db, path, true));
}

void SqliteDatabase::Checkpoint() {
    // Through the C call: the pragma form answers SQLITE_LOCKED on a journal that has seen no
    // write since the file was opened and checked, which would be logged as a failure.
    if (persistent_) Report(sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr), "checkpoint");
}

bool SqliteDatabase::Report(int rc, const char* action) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (!failing_.empty()) {
            auto it = failing_.find(action);
            if (it != failing_.end()) failing_.erase(it);
        }
        return true;
    }
    if (failing_.insert(std::string(action)).second) Log::Warning("store: {} failed on {}: {}", action, path_, sqlite3_errmsg(db_));
    return false;
}

}  // namespace gr
