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
    // Retries writes that could not be committed yet (the game calls it every frame). Cheap when
    // nothing waits.
    virtual void Flush() {}
    // False once what is written here can no longer be expected to outlive the process: the
    // store runs in memory, or its file refuses writes for a reason waiting will not cure.
    virtual bool Persists() const { return true; }

    // Writes made while a Batch is alive become durable together or not at all (a purchase: the
    // part, the charge and the count). Batches nest; the outermost one commits.
    class Batch {
    public:
        explicit Batch(KeyValueStore* store) : store_(store) {
            if (store_) store_->BeginBatch();
        }
        ~Batch() {
            if (store_) store_->EndBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore* store_;
    };

protected:
    virtual void BeginBatch() {}
    virtual void EndBatch() {}
};

}  // namespace gr
