#include "services/ServiceComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "services/ADManager.h"

namespace gr {

void RegisterServiceComponents() {
    ComponentRegistry::Register<ADManager>("ADManager");
    static bool resetAdded = false;
    if (!resetAdded) {
        Scene::AddClassStateReset(ADManager::ResetClassState);
        resetAdded = true;
    }
}

}  // namespace gr
