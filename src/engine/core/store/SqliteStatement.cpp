/*
 * Wraps a SQLite prepared statement so that one use runs Bind, Step, column reads and Reset in
 * that order. A text that fails to prepare leaves `stmt_` null, and later calls then degrade
 * quietly: binds and resets do nothing, Step gives SQLITE_MISUSE, and columns read as NULL, 0 or
 * empty.
 */
#include "engine/core/store/SqliteStatement.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace gr {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("store: cannot prepare \"{}\": {}", sql, db ? sqlite3_errmsg(db) : "no database");
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

void SqliteStatement::Bind(int index, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, value);
}

void SqliteStatement::Bind(int index, const std::string& value) {
    if (stmt_) sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

int SqliteStatement::ColumnType(int column) const { return stmt_ ? sqlite3_column_type(stmt_, column) : SQLITE_NULL; }

int64_t SqliteStatement::ColumnInt64(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string SqliteStatement::ColumnText(int column) const {
    if (!stmt_) return {};
    // Text first, then its length: asking for the length first could convert twice.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int bytes = sqlite3_column_bytes(stmt_, column);
    // A NULL column gives a null pointer, which std::string must not be built from; the byte count
    // keeps embedded NULs.
    return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

void SqliteStatement::Reset() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    // sqlite3_reset alone keeps the bound values, so the next use could run with old parameters.
    sqlite3_clear_bindings(stmt_);
}

}  // namespace gr
