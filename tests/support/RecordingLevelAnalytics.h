#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "services/LevelAnalytics.h"

namespace gr {

// The payload the game sends when a level starts.
inline constexpr const char* kLevelStartPayload = R"({"state":"start"})";

// A level analytics service that remembers every event, in order.
class RecordingLevelAnalytics : public LevelAnalytics {
public:
    struct Report {
        std::string name;
        std::string payload;
        // Payloads compare as text, so the same JSON with different spacing does not match.
        bool operator==(const Report& o) const { return name == o.name && payload == o.payload; }
    };

    void ReportEvent(const std::string& name, const std::string& jsonPayload) override;
    int CountOf(const std::string& name, const std::string& payload) const;
    void Clear() { reports.clear(); }

    std::vector<Report> reports;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in namespace gr.
void PrintTo(const RecordingLevelAnalytics::Report& r, std::ostream* os);

}  // namespace gr
