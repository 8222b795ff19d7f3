#pragma once
#include <memory>
#include <string>

#include "engine/core/store/SqliteDatabase.h"

namespace gr {

// The name of the game's store file inside its data directory.
inline constexpr const char* kStoreFileName = "prefs.db";

// Opens the game's one store file, dataDir/prefs.db, with the tables of both the key-value store
// and the event log, creating dataDir if it is missing. Create it once and hand it to
// SqliteKeyValueStore and SqliteEventLog so both share one connection.
std::shared_ptr<SqliteDatabase> OpenStoreDatabase(const std::string& dataDir);

}  // namespace gr
