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
    due_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (!Alive(timers_[i].owner)) continue;
        if (timers_[i].due <= now) due_.push_back(std::move(timers_[i]));
        else if (kept++ != i) timers_[kept - 1] = std::move(timers_[i]);
    }
    timers_.erase(timers_.begin() + std::ptrdiff_t(kept), timers_.end());
    // By due time, equal times in the order they were scheduled; an insertion sort, as a few are
    // due at once and the library's stable sort takes a buffer from the heap.
    for (std::size_t i = 1; i < due_.size(); ++i)
        for (std::size_t j = i; j > 0 && due_[j].due < due_[j - 1].due; --j) std::swap(due_[j], due_[j - 1]);
    // A callback may schedule timers (into timers_) but never runs a tick itself.
    for (std::size_t i = 0; i < due_.size(); ++i)
        if (Alive(due_[i].owner)) due_[i].fn();
    due_.clear();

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
