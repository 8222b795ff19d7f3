#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/AppServicesPlatform.h"

namespace gr {

// An app-services platform that lives on the device: its dependency check runs on a worker
// thread of its own and answers the status it was configured with (the service setting
// appServices.dependencyStatus), so both outcomes can be played through. It records how many
// checks it was asked for. The worker threads are joined when the platform goes, so a
// completion never outlives it.
class LocalAppServicesPlatform : public AppServicesPlatform {
public:
    explicit LocalAppServicesPlatform(DependencyStatus answer = DependencyStatus::Available);
    ~LocalAppServicesPlatform() override;
    LocalAppServicesPlatform(const LocalAppServicesPlatform&) = delete;
    LocalAppServicesPlatform& operator=(const LocalAppServicesPlatform&) = delete;

    void CheckAndFixDependenciesAsync(Completion done) override;
    AppHandle DefaultInstance() override;

    int ChecksStarted() const { return checks_.load(); }
    // Waits for every check started so far to have completed.
    void WaitForChecks();

    static constexpr const char* kDefaultAppName = "[DEFAULT]";

private:
    const DependencyStatus answer_;
    const AppHandle defaultApp_;
    std::atomic<int> checks_{0};
    std::mutex workersMutex_;  // guards the list only; completions run outside it
    std::vector<std::thread> workers_;
};

}  // namespace gr
