#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/store/KeyValueStore.h"
#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteStatement.h"

namespace gr {

// Key-value pairs in table `prefs` of a shared SQLite database. Integers are stored as INTEGER,
// strings as TEXT; the stored type decides which getter sees the value.
//
// A write is committed before it returns whenever the file lets it. When it cannot be (another
// process holds the write lock, the disk is full), the change is kept in memory instead of
// waiting: reads see it at once, and every later write and every Flush() retries all kept
// changes in one transaction, so they land together and in effect in the order they were made.
// The main thread never waits for another process's lock. What is still kept when the store is
// destroyed gets one last, short try and is reported if it is lost.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // The database must have been opened with Table() among its tables.
    explicit SqliteKeyValueStore(std::shared_ptr<SqliteDatabase> db);
    ~SqliteKeyValueStore() override;

    // Opens (or creates) the game's store file in `dataDir`, creating the directory if needed.
    // The file also carries the event log's table, so SqliteEventLog(store->Database()) works.
    static std::unique_ptr<SqliteKeyValueStore> Open(const std::string& dataDir);

    static SqliteTable Table();

    const std::shared_ptr<SqliteDatabase>& Database() const { return db_; }

    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void Checkpoint() override;
    void Flush() override;
    bool Persists() const override;

    // Changes made but not yet committed to the file.
    std::size_t PendingCount() const { return pending_.size(); }

protected:
    void BeginBatch() override { ++batchDepth_; }
    void EndBatch() override;

private:
    // A kept change: the new value, or none for a deletion.
    using Value = std::variant<int64_t, std::string>;

    void Change(const std::string& key, std::optional<Value> value);
    // The kept change for `key`, if any (nullptr when none; an empty optional when deleted).
    const std::optional<Value>* Kept(const std::string& key) const;
    // Runs the select for `key`; true with the statement on its row when the key exists.
    bool Select(const std::string& key) const;
    bool Commit();
    void Remember(int rc) const;

    // Declared first so the statements are finalized before the connection can go.
    std::shared_ptr<SqliteDatabase> db_;
    mutable SqliteStatement select_;
    SqliteStatement upsert_;
    SqliteStatement delete_;
    // Last change per key; committing them all in one transaction gives the same end state as
    // replaying them one by one, without a moment where only some have landed.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    int batchDepth_ = 0;
    bool waitingForLock_ = false;
    // A failure that waiting will not cure (full disk, damaged or read-only file).
    mutable bool failing_ = false;
};

}  // namespace gr
