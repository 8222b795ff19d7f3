/*
 * Ties the names of the track component types to their C++ classes in ComponentRegistry, in one
 * function that has to run before a template naming one of them is read.
 */
#include "track/TrackComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "track/Bridge.h"
#include "track/BridgeBuilder.h"
#include "track/Coins.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/Player.h"
#include "track/PolygonMesh.h"
#include "track/Ragdoll.h"
#include "track/RockFall.h"
#include "track/SnowFollow.h"
#include "track/TrackEffect.h"
#include "track/Test.h"

namespace gr {

// Each string is the name looked up for its type, so renaming a class is harmless while changing
// the string cuts off data that still uses the old one.
void RegisterTrackComponents() {
    ComponentRegistry::Register<Enemy>("Enemy");
    ComponentRegistry::Register<Ragdoll>("Ragdoll");
    ComponentRegistry::Register<DestroyObject>("DestroyObject");
    ComponentRegistry::Register<RockFall>("RockFall");
    ComponentRegistry::Register<Bridge>("Bridge");
    ComponentRegistry::Register<BridgeBuilder>("BridgeBuilder");
    ComponentRegistry::Register<Coins>("Coins");
    ComponentRegistry::Register<SnowFollow>("SnowFollow");
    ComponentRegistry::Register<PolygonMesh>("PolygonMesh");
    ComponentRegistry::Register<TrackEffect>("TrackEffect");
    ComponentRegistry::Register<Test>("Test");
    ComponentRegistry::Register<Player>("Player");
}

}  // namespace gr
