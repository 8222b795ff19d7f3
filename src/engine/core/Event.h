#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace gr {

// A typed multicast list. Subscribers run in subscription order. A callback bound to a scene thing
// is bound weakly: once that thing is destroyed the callback is skipped, never called into freed
// memory. Subscribing during a raise takes effect from the next raise.
template <typename... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    void Subscribe(Callback cb) { entries_.push_back({nullptr, std::move(cb)}); }

    // Weakly bound to `owner`: skipped once owner is gone.
    void Subscribe(const Tracked* owner, Callback cb) {
        entries_.push_back({owner ? owner->TrackingHandle() : nullptr, std::move(cb)});
    }

    template <typename C>
    void Subscribe(C* owner, void (C::*method)(Args...)) {
        Subscribe(static_cast<const Tracked*>(owner), [owner, method](Args... a) { (owner->*method)(a...); });
    }

    void Invoke(Args... args) {
        const size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            auto entry = entries_[i];
            if (entry.bound && !entry.bound->target) continue;
            if (entry.callback) entry.callback(args...);
        }
    }

    void Clear() { entries_.clear(); }
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<detail::Handle> bound;
        Callback callback;
    };
    std::vector<Entry> entries_;
};

}  // namespace gr
