#pragma once
#include <string>

namespace gr {

// Persistent settings and progress: integers and strings under string keys. A key holds one type
// at a time; reading it as the other type returns the default, as does reading a missing key.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    // A set replaces the key's value whatever its previous type.
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // A good moment to do deferred housekeeping (the game calls it at every scene load).
    virtual void Checkpoint() {}
};

}  // namespace gr
