#pragma once
#include <memory>
#include <optional>
#include <string>

namespace gr {

class MediationService;

enum class AppStoreType { Unspecified, GooglePlay };

// One connection of the attribution service, as handed out for a key.
class AttributionInstance {
public:
    virtual ~AttributionInstance() = default;
    virtual void SetAppStoreType(AppStoreType type) = 0;
    virtual void Connect(const std::optional<std::string>& deepLink) = 0;
    // From now on the instance takes ad revenue straight from the mediation service's impression
    // notifications. What a repeated subscription does is the service's own matter.
    virtual void SubscribeToMediationImpressions(MediationService& mediation) = 0;
};

using AttributionHandle = std::shared_ptr<AttributionInstance>;

// The outside attribution service. The game reaches it as a scene service.
class AttributionService {
public:
    virtual ~AttributionService() = default;
    // Never null.
    virtual AttributionHandle GetInstance(const std::string& key) = 0;
};

}  // namespace gr
