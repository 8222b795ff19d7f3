/*
 * Runs posted jobs in order on one worker thread. The worker swaps the whole queue out under the
 * mutex and runs that batch unlocked, so posting need not wait for a running job. The mutex guards
 * the queue and the busy and stop flags.
 */
#include "engine/core/JobThread.h"

#include <ctime>

#if !defined(__EMSCRIPTEN__)
#include <pthread.h>
#endif

namespace gr {

namespace {
// More than a frame ever queues (its draw and its present), so that handing over never grows it.
constexpr std::size_t kQueueRoom = 8;
}  // namespace

JobThread::JobThread() {
    queue_.reserve(kQueueRoom);
    running_.reserve(kQueueRoom);
    thread_ = std::thread([this] { Loop(); });
}

// Jobs still queued run before the join returns, because Loop leaves only on an empty queue.
JobThread::~JobThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void JobThread::Post(Job job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(job));
    }
    work_.notify_one();
}

// Must not be called from a job: busy_ stays true until that job's batch ends, so the wait would
// never finish.
void JobThread::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void JobThread::Run(Job job) {
    Post(std::move(job));
    Wait();
}

void JobThread::Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with nothing left to run
        running_.swap(queue_);
        busy_ = true;
        lock.unlock();
        for (Job& job : running_) job();
        running_.clear();
        lock.lock();
        busy_ = false;
        if (queue_.empty()) done_.notify_all();
    }
}

// Time the worker spends asleep adds nothing; a failed clock query gives 0.
double JobThread::CpuMs() const {
#if defined(__EMSCRIPTEN__)
    return 0.0;
#else
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(const_cast<std::thread&>(thread_).native_handle(), &clock) != 0) return 0.0;
    if (clock_gettime(clock, &t) != 0) return 0.0;
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
#endif
}

}  // namespace gr
