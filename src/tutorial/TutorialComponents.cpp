/*
 * Registers the tutorial's two component types with the engine's component registry, each under a
 * fixed string name.
 */
#include "tutorial/TutorialComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialData.h"

namespace gr {

void RegisterTutorialComponents() {
    ComponentRegistry::Register<TutorialData>("TutorialData");
    ComponentRegistry::Register<Tutorial>("Tutorial");
}

}  // namespace gr
