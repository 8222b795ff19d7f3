// A damaged store file: whatever bytes prefs.db holds, opening it never crashes, and the store
// that results (the file, a fresh one after moving it aside, or memory) reads back what is
// written to it.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"

namespace {
std::filesystem::path dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gr::Log::ClearSinks();
    dir = std::filesystem::temp_directory_path() / ("gridrig-fuzz-store-" + std::to_string(getpid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream file(dir / gr::kStoreFileName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto db = gr::OpenStoreDatabase(dir.string());
    gr::SqliteKeyValueStore store(db);
    gr::SqliteEventLog events(db);
    (void)store.HasKey("Coins");
    (void)store.GetInt("CurLevel", 0);
    (void)store.GetString("ConstructionData", "");
    (void)events.Count();
    store.SetInt("Coins", 1234);
    store.SetString("ConstructionData", "{\"data\":[]}");
    events.Append("fuzz", "opened", "{}");
    if (store.GetInt("Coins", -1) != 1234) __builtin_trap();
    if (store.GetString("ConstructionData", "") != "{\"data\":[]}") __builtin_trap();
    return 0;
}
