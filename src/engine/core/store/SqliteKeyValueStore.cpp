/*
 * Keeps integer and string settings in the `prefs` table, with a map of uncommitted changes in
 * front of it. Each set or delete puts its change into `pending_` and calls Flush, which commits
 * the whole map in one transaction unless a batch is open. Getters look in that map first and
 * query the table only for keys without a kept change. A failed commit leaves the map as it was;
 * locks are tracked in `waitingForLock_`, other failures in `failing_`, which also affects
 * Persists.
 */
#include "engine/core/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <limits>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/store/StoreDatabase.h"

namespace gr {
namespace {

// Kept changes get about half a second when the store closes; nothing is drawn by then.
constexpr int kCloseAttempts = 10;
constexpr int kCloseRetryMs = 50;

// Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xff is 5, SQLITE_BUSY.
bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool IsSuccess(int rc) { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::shared_ptr<SqliteDatabase> db)
    : db_(std::move(db)),
      select_(db_->Handle(), "SELECT value FROM prefs WHERE key = ?1"),
      upsert_(db_->Handle(),
              "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
      delete_(db_->Handle(), "DELETE FROM prefs WHERE key = ?1") {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    if (pending_.empty()) return;
    const std::size_t kept = pending_.size();
    // Calls Commit directly because Flush would do nothing while a batch is open. Ten failed tries
    // with a 50 ms sleep after each take about 500 ms, plus the time of the tries.
    for (int attempt = 0; attempt < kCloseAttempts && !Commit(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(kCloseRetryMs));
    if (!pending_.empty()) Log::Error("store: {} change(s) could not be written to {} and are lost", kept, db_->Path());
}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& dataDir) {
    return std::make_unique<SqliteKeyValueStore>(OpenStoreDatabase(dataDir));
}

SqliteTable SqliteKeyValueStore::Table() {
    // No declared type on value: it keeps whichever type was bound.
    return {"prefs", "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"};
}

// Lock results leave `failing_` as it is. A successful read does not clear the flag either; a
// successful Commit does.
void SqliteKeyValueStore::Remember(int rc) const {
    if (!IsSuccess(rc) && !IsLock(rc)) failing_ = true;
}

const std::optional<SqliteKeyValueStore::Value>* SqliteKeyValueStore::Kept(const std::string& key) const {
    auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

// The caller must hold a Use on `select_` for as long as it reads the row; the reset ends access
// to it.
bool SqliteKeyValueStore::Select(const std::string& key) const {
    select_.Bind(1, key);
    const int rc = select_.Step();
    db_->Report(rc, "read");
    Remember(rc);
    return rc == SQLITE_ROW;
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const {
    // A kept deletion answers false here even while the old row is still in the file.
    if (const auto* kept = Kept(key)) return kept->has_value();
    SqliteStatement::Use use(select_);
    return Select(key);
}

int SqliteKeyValueStore::GetInt(const std::string& key, int def) const {
    if (const auto* kept = Kept(key)) {
        const int64_t* v = *kept ? std::get_if<int64_t>(&**kept) : nullptr;
        return v ? static_cast<int>(*v) : def;
    }
    SqliteStatement::Use use(select_);
    // SQLite would convert a TEXT value such as "12" to a number, so the type is checked before
    // the column is read.
    if (!Select(key) || select_.ColumnType(0) != SQLITE_INTEGER) return def;
    const int64_t value = select_.ColumnInt64(0);
    // Only this store writes the file, through an int; anything wider was not ours to read.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(value);
}

std::string SqliteKeyValueStore::GetString(const std::string& key, const std::string& def) const {
    if (const auto* kept = Kept(key)) {
        const std::string* v = *kept ? std::get_if<std::string>(&**kept) : nullptr;
        return v ? *v : def;
    }
    SqliteStatement::Use use(select_);
    if (!Select(key) || select_.ColumnType(0) != SQLITE_TEXT) return def;
    return select_.ColumnText(0);
}

void SqliteKeyValueStore::SetInt(const std::string& key, int value) { Change(key, Value(int64_t(value))); }

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) { Change(key, Value(value)); }

void SqliteKeyValueStore::DeleteKey(const std::string& key) { Change(key, std::nullopt); }

void SqliteKeyValueStore::Change(const std::string& key, std::optional<Value> value) {
    pending_[key] = std::move(value);
    Flush();
}

void SqliteKeyValueStore::EndBatch() {
    // Only the outermost end flushes, and an unmatched call cannot push the depth below zero.
    if (batchDepth_ > 0 && --batchDepth_ == 0) Flush();
}

void SqliteKeyValueStore::Flush() {
    if (pending_.empty() || batchDepth_ > 0) return;
    const std::size_t kept = pending_.size();
    const bool committed = Commit();
    if (committed && waitingForLock_) Log::Info("store: {} is free again; the changes kept meanwhile are written", db_->Path());
    if (committed) waitingForLock_ = false;
    // The first blocked try logs the warning and sets the flag; later ones stay quiet until a
    // commit clears it.
    if (!committed && !waitingForLock_ && !failing_) {
        waitingForLock_ = true;
        Log::Warning("store: {} is locked by another process; {} change(s) kept in memory and retried", db_->Path(), kept);
    }
}

bool SqliteKeyValueStore::Commit() {
    const int rc = db_->WriteTransaction([this] {
        for (const auto& [key, value] : pending_) {
            SqliteStatement& statement = value ? upsert_ : delete_;
            SqliteStatement::Use use(statement);
            statement.Bind(1, key);
            if (value) {
                if (const int64_t* i = std::get_if<int64_t>(&*value)) statement.Bind(2, *i);
                else statement.Bind(2, std::get<std::string>(*value));
            }
            const int step = statement.Step();
            if (step != SQLITE_DONE) return step;
        }
        return SQLITE_OK;
    });
    // A lock is expected and reported once by Flush; anything else goes through the usual
    // once-per-failure line.
    if (!IsLock(rc)) db_->Report(rc, "write");
    if (!IsSuccess(rc)) {
        Remember(rc);
        return false;
    }
    failing_ = false;
    // Must come after the commit: clearing earlier would lose the changes whenever the transaction
    // fails.
    pending_.clear();
    return true;
}

void SqliteKeyValueStore::Checkpoint() {
    // Kept changes go into the journal first so that the checkpoint can copy them; in an open
    // batch they stay in memory.
    Flush();
    db_->Checkpoint();
}

bool SqliteKeyValueStore::Persists() const { return db_->IsPersistent() && !failing_; }

}  // namespace gr
