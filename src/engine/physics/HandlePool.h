#pragma once
// Internal to engine/physics.
#include <cstdint>
#include <memory>
#include <vector>

namespace gr {

// Owns records at stable addresses (Bullet keeps pointers to them) and hands out generation-checked
// handles. A destroyed slot's generation moves on, so old handles stop resolving.
template <typename Record, typename Handle>
class HandlePool {
public:
    Record& Create() {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back(Slot{});
        }
        Slot& slot = slots_[index];
        slot.record = std::make_unique<Record>();
        slot.record->handle = Handle{index, slot.generation};
        ++count_;
        return *slot.record;
    }

    Record* Get(Handle h) const {
        if (!h || h.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[h.index];
        return slot.generation == h.generation ? slot.record.get() : nullptr;
    }

    void Destroy(Handle h) {
        if (!Get(h)) return;
        Slot& slot = slots_[h.index];
        slot.record.reset();
        slot.generation = slot.generation == UINT32_MAX ? 1 : slot.generation + 1;
        free_.push_back(h.index);
        --count_;
    }

    template <typename F> void ForEach(F&& f) {
        for (Slot& slot : slots_) {
            if (slot.record) f(*slot.record);
        }
    }

    std::size_t Count() const { return count_; }

private:
    struct Slot {
        std::unique_ptr<Record> record;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t count_ = 0;
};

}  // namespace gr
