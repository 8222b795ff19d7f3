/*
 * Runs each timed call once and each routine once per Tick until it returns false. Both kinds draw
 * ids from one counter, so Cancel accepts either. Entries hold their owner's handle and are
 * dropped when it is gone or awaiting destruction; a null owner never expires.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace gr {

// dueTime is a point on the clock given to Tick, not a delay.
int Scheduler::After(const Tracked* owner, float dueTime, std::function<void()> fn) {
    const int id = nextId_++;
    timers_.push_back({id, owner ? owner->TrackingHandle() : nullptr, dueTime, std::move(fn)});
    return id;
}

int Scheduler::Routine(const Tracked* owner, std::function<bool()> fn) {
    const int id = nextId_++;
    routines_.push_back({id, owner ? owner->TrackingHandle() : nullptr, std::move(fn)});
    return id;
}

void Scheduler::Cancel(int id) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
                  timers_.end());
    // Flagged instead of erased, since a routine may cancel itself or another while Tick walks the
    // vector by index.
    for (auto& r : routines_)
        if (r.id == id) r.stopped = true;
}

void Scheduler::Tick(float now) {
    // Timers: take the due ones first, so a callback that schedules another never runs it now.
    std::vector<Timer> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (!Alive(it->owner)) {
            it = timers_.erase(it);
        } else if (it->due <= now) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    // Checked again because an earlier callback may have destroyed this owner.
    for (auto& t : due)
        if (Alive(t.owner)) t.fn();

    // Routines added during the pass wait for the next Tick; the second bound covers a Clear from
    // inside one.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        if (routines_[i].stopped || !Alive(routines_[i].owner)) {
            routines_[i].stopped = true;
            continue;
        }
        auto fn = routines_[i].fn;  // the routine may add routines, reallocating the vector
        const bool goOn = fn();
        if (!goOn) routines_[i].stopped = true;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& r) { return r.stopped || !Alive(r.owner); }),
                    routines_.end());
}

void Scheduler::Clear() {
    timers_.clear();
    routines_.clear();
}

}  // namespace gr
