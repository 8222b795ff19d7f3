#include "services/local/LocalLevelAnalytics.h"

namespace gr {

void LocalLevelAnalytics::ReportEvent(const std::string& name, const std::string& jsonPayload) {
    // A failed append has already been logged once by the event log; the game carries on.
    log_.Append(kService, name, jsonPayload);
}

}  // namespace gr
