#include "app/lib/ServicesStateReport.h"

#include "services/AnalyticsStarter.h"

namespace gr {

Json DescribeServices(Scene&) {
    Json check = nullptr;
    if (const AnalyticsStarter* starter = AnalyticsStarter::Instance.Get()) {
        // The completion runs on another thread: `app` and the status are read only after it.
        const bool completed = starter->CheckCompleted();
        check = {{"started", starter->CheckStarted()},
                 {"completed", completed},
                 {"status", completed ? Json(DependencyStatusName(starter->Status())) : Json(nullptr)},
                 {"app", completed && starter->app != nullptr}};
    }
    return Json{{"dependencyCheck", check}};
}

}  // namespace gr
