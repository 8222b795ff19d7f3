#pragma once
#include <string>
#include <vector>

#include "services/AppAnalytics.h"

namespace gr {

// An app-services analytics service that remembers every event, in order.
class RecordingAppAnalytics : public AppAnalytics {
public:
    struct Entry {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }

    std::vector<Entry> events;
};

}  // namespace gr
