#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace gr {

// Timed calls by delay and per-frame routines, each owned by a scene thing and dropped with it.
class Scheduler {
public:
    int After(const Tracked* owner, float dueTime, std::function<void()> fn);
    int Routine(const Tracked* owner, std::function<bool()> fn);
    void Cancel(int id);
    // Runs timed calls due at `now` (in due order) and one pass of every routine.
    void Tick(float now);
    void Clear();
    size_t PendingCount() const { return timers_.size() + routines_.size(); }

private:
    struct Timer {
        int id;
        std::shared_ptr<detail::Handle> owner;
        float due;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        int id;
        std::shared_ptr<detail::Handle> owner;
        std::function<bool()> fn;
        bool stopped = false;
    };
    // A thing whose destruction is pending gets no more calls, even before it is really gone.
    static bool Alive(const std::shared_ptr<detail::Handle>& h) { return !h || (h->target && !h->target->IsDestroyPending()); }
    int nextId_ = 1;
    std::vector<Timer> timers_;
    std::vector<Timer> due_;  // Tick's, kept so that a tick allocates nothing
    std::vector<RoutineEntry> routines_;
};

}  // namespace gr
