#include "engine/core/store/SqliteKeyValueStore.h"

#include <sqlite3.h>

#include <limits>

#include "engine/core/store/StoreDatabase.h"

namespace gr {

SqliteKeyValueStore::SqliteKeyValueStore(std::shared_ptr<SqliteDatabase> db)
    : db_(std::move(db)),
      select_(db_->Handle(), "SELECT value FROM prefs WHERE key = ?1"),
      upsert_(db_->Handle(),
              "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"),
      delete_(db_->Handle(), "DELETE FROM prefs WHERE key = ?1") {}

std::unique_ptr<SqliteKeyValueStore> SqliteKeyValueStore::Open(const std::string& dataDir) {
    return std::make_unique<SqliteKeyValueStore>(OpenStoreDatabase(dataDir));
}

SqliteTable SqliteKeyValueStore::Table() {
    // No declared type on value: it keeps whichever type was bound.
    return {"prefs", "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"};
}

bool SqliteKeyValueStore::HasKey(const std::string& key) const {
    SqliteStatement::Use use(select_);
    select_.Bind(1, key);
    const int rc = select_.Step();
    db_->Report(rc, "read");
    return rc == SQLITE_ROW;
}

int SqliteKeyValueStore::GetInt(const std::string& key, int def) const {
    SqliteStatement::Use use(select_);
    select_.Bind(1, key);
    const int rc = select_.Step();
    db_->Report(rc, "read");
    if (rc != SQLITE_ROW || select_.ColumnType(0) != SQLITE_INTEGER) return def;
    const int64_t value = select_.ColumnInt64(0);
    // Only this store writes the file, through an int; anything wider was not ours to read.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(value);
}

std::string SqliteKeyValueStore::GetString(const std::string& key, const std::string& def) const {
    SqliteStatement::Use use(select_);
    select_.Bind(1, key);
    const int rc = select_.Step();
    db_->Report(rc, "read");
    if (rc != SQLITE_ROW || select_.ColumnType(0) != SQLITE_TEXT) return def;
    return select_.ColumnText(0);
}

void SqliteKeyValueStore::SetInt(const std::string& key, int value) {
    upsert_.Bind(1, key);
    upsert_.Bind(2, static_cast<int64_t>(value));
    Write(upsert_, "write");
}

void SqliteKeyValueStore::SetString(const std::string& key, const std::string& value) {
    upsert_.Bind(1, key);
    upsert_.Bind(2, value);
    Write(upsert_, "write");
}

void SqliteKeyValueStore::DeleteKey(const std::string& key) {
    delete_.Bind(1, key);
    Write(delete_, "delete");
}

void SqliteKeyValueStore::Checkpoint() { db_->Checkpoint(); }

void SqliteKeyValueStore::Write(SqliteStatement& statement, const char* action) {
    // Outside an explicit transaction each statement commits on its own before Step returns.
    SqliteStatement::Use use(statement);
    db_->Report(statement.Step(), action);
}

}  // namespace gr
