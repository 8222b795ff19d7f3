#pragma once
#include <string>
#include <vector>

#include "engine/core/store/SqliteEventLog.h"
#include "services/AppAnalytics.h"

namespace gr {

// App-services analytics events queued in the durable local event log under service "app", ready
// for an uploader. The payload is a compact JSON object of the parameters in the order given
// (a repeated name keeps its first place and takes the last value). Every event is committed
// before LogEvent returns. The log must outlive this.
class LocalAppAnalytics : public AppAnalytics {
public:
    static constexpr const char* kService = "app";

    explicit LocalAppAnalytics(SqliteEventLog& log) : log_(log) {}

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    static std::string PayloadOf(const std::vector<AnalyticsParameter>& parameters);

private:
    SqliteEventLog& log_;
};

}  // namespace gr
