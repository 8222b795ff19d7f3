#pragma once
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace gr {

// A prepared statement kept for the life of its owner. Values only ever enter SQL through Bind.
// Reset after every use: a statement left mid-read holds a read transaction open, which keeps a
// checkpoint from reaching the end of the journal.
class SqliteStatement {
public:
    // Logs one line and stays invalid if the text does not prepare.
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool IsValid() const { return stmt_ != nullptr; }

    // Parameter indexes start at 1, as in "?1".
    void Bind(int index, int64_t value);
    // The bytes are copied, embedded NULs included.
    void Bind(int index, const std::string& value);

    // Returns the raw step result (SQLITE_ROW, SQLITE_DONE or an error code). Invalid statements
    // report SQLITE_MISUSE.
    int Step();

    int ColumnType(int column) const;
    int64_t ColumnInt64(int column) const;
    std::string ColumnText(int column) const;

    // Ends the current use and drops the bindings.
    void Reset();

    // Resets the statement when it leaves scope, so early returns cannot leave it mid-read.
    class Use {
    public:
        explicit Use(SqliteStatement& s) : s_(s) {}
        ~Use() { s_.Reset(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        SqliteStatement& s_;
    };

private:
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace gr
