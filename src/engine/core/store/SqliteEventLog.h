#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteStatement.h"

namespace gr {

struct EventRecord {
    int64_t id = 0;
    std::string time;  // UTC, e.g. "2026-12-22T19:24:00.123Z"
    std::string service;
    std::string name;
    std::string payload;  // JSON text, exactly as appended
};

// A durable queue of events waiting to be delivered, in table `events` of the shared database.
// Each append is committed before it returns, so a crash loses nothing that was acknowledged.
// Ids grow with every append and give the order; once the log has been emptied they may start
// over, so a consumer must not remember ids across a RemoveThrough that drained everything.
class SqliteEventLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The database must have been opened with Table() among its tables. Without a clock the
    // system clock stamps the events.
    explicit SqliteEventLog(std::shared_ptr<SqliteDatabase> db, Clock clock = {});

    static SqliteTable Table();
    static std::string FormatTime(std::chrono::system_clock::time_point t);

    // The payload is stored byte for byte; it is the caller's JSON. An event that cannot be
    // committed now (another process holds the file's write lock, the disk is full) is kept in
    // memory, stamped with the time of the append, and committed before any later one by the
    // next Append or Flush: the main thread never waits for the lock. Returns false (after one
    // log line) when the event is only kept, not yet committed.
    bool Append(const std::string& service, const std::string& name, const std::string& payloadJson);
    // Commits kept events, oldest first, in one transaction.
    bool Flush();
    // Committed events, oldest first; kept ones follow once they are committed.
    std::vector<EventRecord> ReadAll() const;
    int64_t Count() const;
    std::size_t PendingCount() const { return pending_.size(); }
    // Drops every event up to and including `lastId`, once they have been delivered.
    void RemoveThrough(int64_t lastId);

private:
    std::shared_ptr<SqliteDatabase> db_;
    Clock clock_;
    SqliteStatement insert_;
    mutable SqliteStatement selectAll_;
    mutable SqliteStatement count_;
    SqliteStatement remove_;
    std::vector<EventRecord> pending_;
};

}  // namespace gr
