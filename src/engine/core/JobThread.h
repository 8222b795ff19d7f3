#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gr {

// One thread that runs jobs in the order they were handed over, for work that must stay on one
// thread (a GL context is current on one thread at a time). Cheap enough to hand over every frame:
// the queue keeps its memory, and a job that captures no more than two pointers is stored without
// an allocation.
//
// What a job reads may be written by the thread that posts, but only between Wait() and the next
// Post(): Wait() returning is the hand-over point in both directions.
class JobThread {
public:
    using Job = std::function<void()>;

    JobThread();
    // Runs what was handed over, then ends the thread.
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void Post(Job job);
    // Returns once every job handed over so far has run.
    void Wait();
    // Runs `job` on the thread and returns when it has.
    void Run(Job job);
    // True on the thread itself.
    bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    // CPU time the thread has used so far, in milliseconds; 0 where the platform cannot tell.
    double CpuMs() const;

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::vector<Job> queue_;
    std::vector<Job> running_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace gr
