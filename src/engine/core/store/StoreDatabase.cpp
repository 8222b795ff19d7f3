#include "engine/core/store/StoreDatabase.h"

#include <filesystem>

#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"

namespace gr {

std::shared_ptr<SqliteDatabase> OpenStoreDatabase(const std::string& dataDir) {
    // A failure here surfaces, logged once, when the file cannot be opened.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::string path = (std::filesystem::path(dataDir) / kStoreFileName).string();
    return SqliteDatabase::Open(path, {SqliteKeyValueStore::Table(), SqliteEventLog::Table()});
}

}  // namespace gr
