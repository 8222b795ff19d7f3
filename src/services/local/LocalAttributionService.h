#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AttributionService.h"

namespace gr {

class SqliteEventLog;

// One request the attribution service received, in arrival order.
struct AttributionCall {
    std::string operation;  // "GetInstance", "SetAppStoreType", "Connect", "Subscribe", "Impression"
    std::string detail;     // the key, the store type, the deep link, or the impression's revenue
    bool operator==(const AttributionCall& o) const { return operation == o.operation && detail == o.detail; }
};

// An attribution service that records what it was asked, for the automation driver and tests;
// nothing leaves the device. One instance per key, handed out again on every GetInstance. An
// instance takes impressions from a mediation service once however often it is subscribed, so
// repeated subscriptions never count the same revenue twice. The in-memory record holds the key
// and is never logged.
class LocalAttributionService : public AttributionService {
public:
    static constexpr const char* kService = "attribution";

    // With an event log, every call is also appended to it (service "attribution", the
    // operation as the name), the key left out.
    explicit LocalAttributionService(SqliteEventLog* events = nullptr);
    ~LocalAttributionService() override;

    AttributionHandle GetInstance(const std::string& key) override;

    const std::vector<AttributionCall>& Calls() const;
    int CountOf(const std::string& operation) const;
    // Sum of the revenue of every impression received, in US dollars.
    double RevenueReceived() const;
    void ClearCalls();

    struct Journal;

private:
    std::shared_ptr<Journal> journal_;
    std::map<std::string, AttributionHandle> instances_;
};

}  // namespace gr
