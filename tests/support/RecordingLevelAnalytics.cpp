/*
 * Appends each reported event to a list and counts the entries equal to a given name and payload,
 * zero when none match.
 */
#include "support/RecordingLevelAnalytics.h"

#include <algorithm>

namespace gr {

void RecordingLevelAnalytics::ReportEvent(const std::string& name, const std::string& jsonPayload) {
    reports.push_back({name, jsonPayload});
}

int RecordingLevelAnalytics::CountOf(const std::string& name, const std::string& payload) const {
    return int(std::count(reports.begin(), reports.end(), Report{name, payload}));
}

void PrintTo(const RecordingLevelAnalytics::Report& r, std::ostream* os) { *os << r.name << ' ' << r.payload; }

}  // namespace gr
