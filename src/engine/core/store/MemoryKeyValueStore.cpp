/*
 * Keeps each value in a map of variants, where the alternative held is the key's type, so no
 * separate type record is needed.
 */
#include "engine/core/store/MemoryKeyValueStore.h"

namespace gr {

bool MemoryKeyValueStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int MemoryKeyValueStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null for a key holding a string, where std::get would throw.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

std::string MemoryKeyValueStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : def;
}

// Creates a missing key, or switches the variant's type.
void MemoryKeyValueStore::SetInt(const std::string& key, int value) { values_[key] = value; }

void MemoryKeyValueStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

void MemoryKeyValueStore::DeleteKey(const std::string& key) { values_.erase(key); }

}  // namespace gr
