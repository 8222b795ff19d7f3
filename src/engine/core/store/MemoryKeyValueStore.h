#pragma once
#include <map>
#include <string>
#include <variant>

#include "engine/core/store/KeyValueStore.h"

namespace gr {

// Keeps everything in memory: for tests and as a stand-in where nothing must persist.
class MemoryKeyValueStore : public KeyValueStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int def = 0) const override;
    std::string GetString(const std::string& key, const std::string& def = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    bool Persists() const override { return persists; }

    size_t Size() const { return values_.size(); }
    // Stands in for a working store unless a test says otherwise (a store fallen back to memory).
    bool persists = true;
    void Clear() { values_.clear(); }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace gr
