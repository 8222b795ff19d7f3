#pragma once
// Internal to engine/physics.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gr {

// A map from 64-bit pair keys to small values that keeps its room: entries live in one dense
// array and an open-addressed index of positions finds them. Erasing never gives memory back, so
// once the table has held its largest set of pairs, stepping inserts and erases without touching
// the heap. References returned by Emplace and Find stay valid until the next Emplace or EraseIf.
template <typename Value>
class PairTable {
public:
    struct Entry {
        std::uint64_t key;
        Value value;
    };

    explicit PairTable(std::size_t room = 0) { Reserve(room); }

    // Makes room for `count` entries without growing.
    void Reserve(std::size_t count) {
        entries_.reserve(count);
        if (index_.empty() || count * 2 > index_.size()) Reindex(count * 2);
    }

    // The value under `key`, value-initialised if it was not there; second is true when it was added.
    std::pair<Value&, bool> Emplace(std::uint64_t key) {
        std::size_t slot = SlotOf(key);
        if (index_[slot] != kEmpty) return {entries_[index_[slot]].value, false};
        if ((entries_.size() + 1) * 2 > index_.size()) {
            Reindex(index_.size() * 2);
            slot = SlotOf(key);
        }
        index_[slot] = std::uint32_t(entries_.size());
        entries_.push_back(Entry{key, Value{}});
        return {entries_.back().value, true};
    }

    Value* Find(std::uint64_t key) {
        const std::uint32_t at = index_[SlotOf(key)];
        return at == kEmpty ? nullptr : &entries_[at].value;
    }
    const Value* Find(std::uint64_t key) const { return const_cast<PairTable*>(this)->Find(key); }

    // Drops every entry for which drop(key, value) holds; the others keep their order.
    template <typename Drop>
    void EraseIf(Drop drop) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (drop(entries_[i].key, entries_[i].value)) continue;
            if (kept != i) entries_[kept] = std::move(entries_[i]);
            ++kept;
        }
        if (kept == entries_.size()) return;
        entries_.resize(kept);
        Reindex(index_.size());
    }

    std::size_t Size() const { return entries_.size(); }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;

    // The slot holding `key`, or the empty slot where it belongs. The index is never more than
    // half full, so the probe ends.
    std::size_t SlotOf(std::uint64_t key) const {
        const std::size_t mask = index_.size() - 1;
        std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
        while (index_[slot] != kEmpty && entries_[index_[slot]].key != key) slot = (slot + 1) & mask;
        return slot;
    }

    // Rebuilds the index with at least `slots` slots (a power of two); the vector keeps its room
    // when the size does not change.
    void Reindex(std::size_t slots) {
        std::size_t size = 16;
        while (size < slots) size *= 2;
        index_.assign(size, kEmpty);
        for (std::size_t i = 0; i < entries_.size(); ++i) index_[SlotOf(entries_[i].key)] = std::uint32_t(i);
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> index_;
};

}  // namespace gr
