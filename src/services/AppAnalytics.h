#pragma once
#include <string>
#include <vector>

namespace gr {

struct AnalyticsParameter {
    std::string name;
    std::string value;
};

// The app-services platform's analytics service: named events with named text parameters, whose
// order is kept. Not the level analytics service. The game reaches it as a scene service; when
// none is provided nothing is reported.
class AppAnalytics {
public:
    virtual ~AppAnalytics() = default;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace gr
