#include "services/local/LocalAppAnalytics.h"

#include "engine/core/Json.h"

namespace gr {

std::string LocalAppAnalytics::PayloadOf(const std::vector<AnalyticsParameter>& parameters) {
    OrderedJson payload = OrderedJson::object();
    for (const AnalyticsParameter& p : parameters) payload[p.name] = p.value;
    return CompactJson(payload);
}

void LocalAppAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // A failed append has already been logged once by the event log; the game carries on.
    log_.Append(kService, name, PayloadOf(parameters));
}

}  // namespace gr
