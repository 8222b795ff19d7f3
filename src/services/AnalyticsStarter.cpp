/*
 * Starts the platform's dependency check from the main thread and takes its result on whatever
 * thread the platform uses. An atomic flag publishes the result to readers, and a promise lets
 * OnDestroy wait for it.
 */
#include "services/AnalyticsStarter.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"

namespace gr {

Ref<AnalyticsStarter> AnalyticsStarter::Instance;

void AnalyticsStarter::Awake() { SingleInstance::KeepFirst(Instance, *this); }

void AnalyticsStarter::Start() {
    AppServicesPlatform* platform = GetScene().Get<AppServicesPlatform>();
    if (!platform) {
        Log::Warning("AnalyticsStarter: no app-services platform; its dependencies are not checked");
        return;
    }
    // Set before the call, since the completion may run before the call returns. Without a
    // platform it stays false, so OnDestroy does not wait for a completion that never comes.
    started_ = true;
    platform->CheckAndFixDependenciesAsync(
        [this, platform](DependencyStatus status) { OnCheckCompleted(status, *platform); });
}

void AnalyticsStarter::OnCheckCompleted(DependencyStatus status, AppServicesPlatform& platform) {
    if (status == DependencyStatus::Available) app = platform.DefaultInstance();
    else Log::Error("Could not resolve all app-services dependencies: {}", DependencyStatusName(status));
    status_ = status;
    // The release store must follow the writes to app and status_: a reader that sees true through
    // the acquire load then sees both.
    completed_.store(true, std::memory_order_release);
    completion_.set_value();
}

void AnalyticsStarter::OnDestroy() {
    // The completion writes into this starter: it must have run before the starter goes.
    if (started_) completion_.get_future().wait();
}

}  // namespace gr
