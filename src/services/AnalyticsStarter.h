#pragma once
#include <atomic>
#include <future>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "services/AppServicesPlatform.h"

namespace gr {

// Runs the app-services platform's dependency check once per run of the app and keeps the
// platform's default app when the check passes. The first starter survives scene loads; one that
// a later load brings removes itself at creation and starts nothing.
//
// Threads: the check completes on a thread of the platform's choosing. Its completion writes only
// `app` and the log; the main thread reads `app` only once CheckCompleted() says so, and a
// starter that goes while its check runs waits for the completion first.
class AnalyticsStarter : public Component {
public:
    static Ref<AnalyticsStarter> Instance;

    // The platform's default app once the check reported Available; empty before and after a
    // failed check. Read it only when CheckCompleted().
    AppHandle app;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool CheckStarted() const { return started_; }
    // True once the completion has run; from then on `app` and Status() may be read.
    bool CheckCompleted() const { return completed_.load(std::memory_order_acquire); }
    // The status the check completed with; Available until it completes.
    DependencyStatus Status() const { return CheckCompleted() ? status_ : DependencyStatus::Available; }

private:
    // On the platform's thread.
    void OnCheckCompleted(DependencyStatus status, AppServicesPlatform& platform);

    bool started_ = false;
    DependencyStatus status_ = DependencyStatus::Available;
    std::atomic<bool> completed_{false};
    std::promise<void> completion_;
};

}  // namespace gr
