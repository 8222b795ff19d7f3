/*
 * Looks up the attribution service, configures the instance for the key and connects it, at start
 * and on each resume.
 */
#include "services/AttributionManager.h"

#include <optional>

#include "engine/core/Scene.h"
#include "services/AttributionService.h"
#include "services/MediationService.h"
#include "services/ServiceSettings.h"

namespace gr {

void AttributionManager::Start() { AttributionConnect(); }

void AttributionManager::OnApplicationPause(bool paused) {
    if (!paused) AttributionConnect();
}

void AttributionManager::AttributionConnect() {
    AttributionService* service = GetScene().Get<AttributionService>();
    // Without the service nothing happens now, but the next resume tries again.
    if (!service) return;
    // The same key as the advertising facade's SDK_KEY.
    const AttributionHandle instance = service->GetInstance(ServiceSettings::Current().attributionKey);
    instance->SetAppStoreType(AppStoreType::GooglePlay);
    instance->Connect(std::nullopt);
    // Comes after the connect and is optional: without a mediation service the instance is
    // connected but gets no impression subscription.
    if (MediationService* mediation = GetScene().Get<MediationService>()) instance->SubscribeToMediationImpressions(*mediation);
}

}  // namespace gr
