#pragma once
#include <memory>
#include <string>

#include "engine/core/store/KeyValueStore.h"
#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteStatement.h"

namespace gr {

// Key-value pairs in table `prefs` of a shared SQLite database. Integers are stored as INTEGER,
// strings as TEXT; the stored type decides which getter sees the value. Every set and delete is
// one committed statement by the time it returns. A failing write logs once and is dropped: the
// game keeps running on what it has.
class SqliteKeyValueStore : public KeyValueStore {
public:
    // The database must have been opened with Table() among its tables.
    explicit SqliteKeyValueStore(std::shared_ptr<SqliteDatabase> db);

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

private:
    void Write(SqliteStatement& statement, const char* action);

    // Declared first so the statements are finalized before the connection can go.
    std::shared_ptr<SqliteDatabase> db_;
    mutable SqliteStatement select_;
    SqliteStatement upsert_;
    SqliteStatement delete_;
};

}  // namespace gr
