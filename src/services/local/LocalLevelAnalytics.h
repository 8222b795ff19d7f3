#pragma once
#include <string>

#include "engine/core/store/SqliteEventLog.h"
#include "services/LevelAnalytics.h"

namespace gr {

// Level events queued in the durable local event log under service "level", ready for an
// uploader. Every report is committed before ReportEvent returns. The log must outlive this.
class LocalLevelAnalytics : public LevelAnalytics {
public:
    static constexpr const char* kService = "level";

    explicit LocalLevelAnalytics(SqliteEventLog& log) : log_(log) {}

    void ReportEvent(const std::string& name, const std::string& jsonPayload) override;

private:
    SqliteEventLog& log_;
};

}  // namespace gr
