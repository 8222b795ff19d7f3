/*
 * Stamps events with a UTC time and moves them through a memory queue into the `events` table. An
 * append goes to the back of `pending_` and then through Flush, which writes the whole queue in
 * one transaction and empties it only after a successful commit. ReadAll, Count and RemoveThrough
 * see just the committed rows, so a consumer reads, delivers, then removes through the last id it
 * handled.
 */
#include "engine/core/store/SqliteEventLog.h"

#include <sqlite3.h>

#include <ctime>
#include <fmt/format.h>

namespace gr {

SqliteEventLog::SqliteEventLog(std::shared_ptr<SqliteDatabase> db, Clock clock)
    : db_(std::move(db)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })),
      insert_(db_->Handle(), "INSERT INTO events(time, service, name, payload) VALUES(?1, ?2, ?3, ?4)"),
      selectAll_(db_->Handle(), "SELECT id, time, service, name, payload FROM events ORDER BY id"),
      count_(db_->Handle(), "SELECT count(*) FROM events"),
      remove_(db_->Handle(), "DELETE FROM events WHERE id <= ?1") {}

SqliteTable SqliteEventLog::Table() {
    return {"events",
            "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, service TEXT NOT NULL, "
            "name TEXT NOT NULL, payload TEXT NOT NULL)"};
}

std::string SqliteEventLog::FormatTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Floor, not truncation, so instants before 1970 still get milliseconds in 0..999.
    const auto ms = floor<milliseconds>(t);
    // One millisecond before 1970 floors to second -1, leaving -1 - (-1000) = 999 ms:
    // "1969-12-31T23:59:59.999Z".
    const auto s = floor<seconds>(ms);
    const std::time_t whole = system_clock::to_time_t(time_point_cast<system_clock::duration>(s));
    std::tm utc{};
    gmtime_r(&whole, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, (ms - s).count());
}

bool SqliteEventLog::Append(const std::string& service, const std::string& name, const std::string& payloadJson) {
    EventRecord r;
    r.time = FormatTime(clock_());
    r.service = service;
    r.name = name;
    r.payload = payloadJson;
    pending_.push_back(std::move(r));
    return Flush();
}

bool SqliteEventLog::Flush() {
    if (pending_.empty()) return true;
    const int rc = db_->WriteTransaction([this] {
        for (const EventRecord& r : pending_) {
            // Scoped to one pass of the loop: the statement must be reset before the next event
            // can bind to it.
            SqliteStatement::Use use(insert_);
            insert_.Bind(1, r.time);
            insert_.Bind(2, r.service);
            insert_.Bind(3, r.name);
            insert_.Bind(4, r.payload);
            const int step = insert_.Step();
            // A result other than SQLITE_OK makes WriteTransaction leave nothing behind, so a
            // retry can insert the whole queue again without duplicates.
            if (step != SQLITE_DONE) return step;
        }
        return SQLITE_OK;
    });
    if (!db_->Report(rc, "event append")) return false;
    pending_.clear();
    return true;
}

std::vector<EventRecord> SqliteEventLog::ReadAll() const {
    SqliteStatement::Use use(selectAll_);
    std::vector<EventRecord> out;
    int rc;
    while ((rc = selectAll_.Step()) == SQLITE_ROW) {
        EventRecord r;
        r.id = selectAll_.ColumnInt64(0);
        r.time = selectAll_.ColumnText(1);
        r.service = selectAll_.ColumnText(2);
        r.name = selectAll_.ColumnText(3);
        r.payload = selectAll_.ColumnText(4);
        out.push_back(std::move(r));
    }
    // The loop ends on SQLITE_DONE or an error; after an error the rows read so far are still
    // returned.
    db_->Report(rc, "event read");
    return out;
}

int64_t SqliteEventLog::Count() const {
    SqliteStatement::Use use(count_);
    const int rc = count_.Step();
    db_->Report(rc, "event count");
    // A failed count is reported and reads as 0, the same as an empty table.
    return rc == SQLITE_ROW ? count_.ColumnInt64(0) : 0;
}

void SqliteEventLog::RemoveThrough(int64_t lastId) {
    SqliteStatement::Use use(remove_);
    remove_.Bind(1, lastId);
    db_->Report(remove_.Step(), "event remove");
}

}  // namespace gr
