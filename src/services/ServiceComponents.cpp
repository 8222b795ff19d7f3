/*
 * Makes the service components known to the registry by name and hooks the advertising class state
 * into the scene's reset.
 */
#include "services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "services/ADManager.h"
#include "services/AnalyticsStarter.h"
#include "services/AttributionManager.h"
#include "services/IARManager.h"

namespace gr {

void RegisterServiceComponents() {
    ComponentRegistry::Register<ADManager>("ADManager");
    ComponentRegistry::Register<AnalyticsStarter>("AnalyticsStarter");
    ComponentRegistry::Register<AttributionManager>("AttributionManager");
    ComponentRegistry::Register<IARManager>("IARManager");
    // Repeated calls register the components again, but this flag lets the reset function be added
    // only once.
    static bool resetAdded = false;
    if (!resetAdded) {
        Scene::AddClassStateReset(ADManager::ResetClassState);
        resetAdded = true;
    }
}

}  // namespace gr
