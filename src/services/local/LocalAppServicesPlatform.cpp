/*
 * Answers each dependency check with the status fixed at construction. The completion runs on a
 * fresh worker thread, or inside the call itself in a browser build. Started threads collect in a
 * list that WaitForChecks empties and joins.
 */
#include "services/local/LocalAppServicesPlatform.h"

#include <utility>

namespace gr {
namespace {

class LocalApp : public AppServicesApp {
public:
    std::string Name() const override { return LocalAppServicesPlatform::kDefaultAppName; }
};

}  // namespace

LocalAppServicesPlatform::LocalAppServicesPlatform(DependencyStatus answer)
    : answer_(answer), defaultApp_(std::make_shared<LocalApp>()) {}

LocalAppServicesPlatform::~LocalAppServicesPlatform() { WaitForChecks(); }

void LocalAppServicesPlatform::CheckAndFixDependenciesAsync(Completion done) {
    ++checks_;
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: the check completes before the call returns.
    if (done) done(answer_);
#else
    std::lock_guard<std::mutex> lock(workersMutex_);
    // The status is copied into the lambda, so the worker never reads this object.
    workers_.emplace_back([answer = answer_, done = std::move(done)] {
        if (done) done(answer);
    });
#endif
}

AppHandle LocalAppServicesPlatform::DefaultInstance() { return defaultApp_; }

void LocalAppServicesPlatform::WaitForChecks() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(workersMutex_);
        // Swapping the list out lets the joins run without the lock; a completion that started
        // another check would otherwise deadlock here.
        workers.swap(workers_);
    }
    for (std::thread& t : workers)
        if (t.joinable()) t.join();
}

}  // namespace gr
