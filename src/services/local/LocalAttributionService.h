#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AttributionService.h"

namespace gr {

// One request the attribution service received, in arrival order.
struct AttributionCall {
    std::string operation;  // "GetInstance", "SetAppStoreType", "Connect", "Subscribe", "Impression"
    std::string detail;     // the key, the store type, the deep link, or the impression's revenue
    bool operator==(const AttributionCall& o) const { return operation == o.operation && detail == o.detail; }
};

// An attribution service that records what it was asked, for the automation driver and tests;
// nothing leaves the device. One instance per key, handed out again on every GetInstance. An
// instance takes impressions from a mediation service once however often it is subscribed, so
// repeated subscriptions never count the same revenue twice. The record lives in memory only and
// is never logged (it holds the key).
class LocalAttributionService : public AttributionService {
public:
    LocalAttributionService();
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
