/*
 * Records attribution requests in a journal that the service and its instances share, and copies
 * each one to the event log when there is one. GetInstance makes the instances; their impression
 * handlers add to the same journal that CountOf and RevenueReceived read. The shared pointer keeps
 * the journal alive for an instance held after the service has gone, but the event log is a plain
 * pointer and must outlive them all.
 */
#include "services/local/LocalAttributionService.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "engine/core/Json.h"
#include "engine/core/Ref.h"
#include "engine/core/store/SqliteEventLog.h"
#include "services/MediationService.h"

namespace gr {

// Shared with the instances, which the game may hold longer than the service.
struct LocalAttributionService::Journal {
    std::vector<AttributionCall> calls;
    double revenue = 0.0;
    SqliteEventLog* events = nullptr;

    void Add(std::string operation, std::string detail) {
        if (events) {
            // The key is a secret of the build: the durable record names the call only.
            OrderedJson payload = OrderedJson::object();
            if (operation != "GetInstance") payload["detail"] = detail;
            events->Append(kService, operation, CompactJson(payload));
        }
        // Moved only now, because the event record above still needed both strings.
        calls.push_back({std::move(operation), std::move(detail)});
    }
};

namespace {

const char* StoreTypeName(AppStoreType type) {
    switch (type) {
        case AppStoreType::GooglePlay: return "GooglePlay";
        case AppStoreType::Unspecified: break;
    }
    return "Unspecified";
}

// Tracked so that a mediation service outliving the instance skips its impression callback.
class LocalAttributionInstance : public AttributionInstance, public Tracked {
public:
    explicit LocalAttributionInstance(std::shared_ptr<LocalAttributionService::Journal> journal)
        : journal_(std::move(journal)) {}

    void SetAppStoreType(AppStoreType type) override {
        journal_->Add("SetAppStoreType", StoreTypeName(type));
    }

    void Connect(const std::optional<std::string>& deepLink) override {
        journal_->Add("Connect", deepLink.value_or(""));
    }

    void SubscribeToMediationImpressions(MediationService& mediation) override {
        // A repeat is recorded as well, but returns before a second handler is added.
        const bool fresh = subscribed_.insert(&mediation).second;
        journal_->Add("Subscribe", fresh ? "new" : "repeat");
        if (!fresh) return;
        mediation.onImpressionSuccess.Subscribe(this, [this](const std::optional<ImpressionData>& impression) {
            if (!impression) return;
            // An impression without revenue is still recorded, with an empty detail, and adds 0 to
            // the sum.
            journal_->Add("Impression", impression->revenue ? fmt::format("{}", *impression->revenue) : "");
            journal_->revenue += impression->revenue.value_or(0.0);
        });
    }

private:
    std::shared_ptr<LocalAttributionService::Journal> journal_;
    std::set<const MediationService*> subscribed_;  // identity only, never dereferenced
};

}  // namespace

LocalAttributionService::LocalAttributionService(SqliteEventLog* events) : journal_(std::make_shared<Journal>()) {
    journal_->events = events;
}

LocalAttributionService::~LocalAttributionService() = default;

AttributionHandle LocalAttributionService::GetInstance(const std::string& key) {
    journal_->Add("GetInstance", key);
    // For a new key this inserts an empty handle, which the next line fills.
    AttributionHandle& slot = instances_[key];
    if (!slot) slot = std::make_shared<LocalAttributionInstance>(journal_);
    return slot;
}

// This is the live list, not a copy: a later request may move its elements, and ClearCalls empties
// it.
const std::vector<AttributionCall>& LocalAttributionService::Calls() const { return journal_->calls; }

int LocalAttributionService::CountOf(const std::string& operation) const {
    return int(std::count_if(journal_->calls.begin(), journal_->calls.end(),
                             [&](const AttributionCall& c) { return c.operation == operation; }));
}

double LocalAttributionService::RevenueReceived() const { return journal_->revenue; }

// Only the list is emptied. The revenue sum and the instances stay, so RevenueReceived can be
// above zero with no calls left.
void LocalAttributionService::ClearCalls() { journal_->calls.clear(); }

}  // namespace gr
