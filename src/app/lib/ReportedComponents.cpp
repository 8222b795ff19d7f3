#include "app/lib/ReportedComponents.h"

#include <typeinfo>
#include <utility>

#include "build/DropItem.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "track/Bridge.h"
#include "track/Coins.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/RockFall.h"
#include "tutorial/Tutorial.h"
#include "ui/StuckHint.h"

namespace gr {
namespace {

// Which of the reported kinds a component's class is, one bit each (bit 0: looked up).
enum KindBit : unsigned {
    kLookedUp = 1u << 0,
    kEnemy = 1u << 1,
    kProp = 1u << 2,
    kRock = 1u << 3,
    kBridge = 1u << 4,
    kCoins = 1u << 5,
    kShopItem = 1u << 6,
    kStuckHint = 1u << 7,
    kTutorial = 1u << 8,
};

template <typename T>
unsigned BitIf(Component& c, unsigned bit) {
    return dynamic_cast<T*>(&c) ? bit : 0u;
}

unsigned KindsOfClass(Component& c) {
    return kLookedUp | BitIf<Enemy>(c, kEnemy) | BitIf<DestroyObject>(c, kProp) | BitIf<RockFall>(c, kRock) |
           BitIf<Bridge>(c, kBridge) | BitIf<Coins>(c, kCoins) | BitIf<DropItem>(c, kShopItem) |
           BitIf<StuckHint>(c, kStuckHint) | BitIf<Tutorial>(c, kTutorial);
}

// Whether a cast succeeds depends on the object's class alone, so the eight casts run once per
// class; the level has a few dozen classes and hundreds of components, most of them none of
// these kinds. A class may have more than one type_info in a process (one per shared library):
// it then simply has more than one entry.
class KindsByClass {
public:
    unsigned Of(Component& c) {
        const std::type_info* type = &typeid(c);
        for (const auto& [known, kinds] : classes_)
            if (known == type) return kinds;
        classes_.emplace_back(type, KindsOfClass(c));
        return classes_.back().second;
    }

private:
    std::vector<std::pair<const std::type_info*, unsigned>> classes_;
};

template <typename T>
void AddIf(unsigned kinds, unsigned bit, Component& c, std::vector<T*>& out) {
    if (kinds & bit) out.push_back(dynamic_cast<T*>(&c));
}

void Walk(const Object& object, KindsByClass& classes, ReportedComponents& found) {
    const bool shown = object.ActiveInHierarchy();
    for (const auto& owned : object.Components()) {
        Component& c = *owned;
        if (c.IsDestroyPending()) continue;
        const unsigned kinds = classes.Of(c);
        if (kinds == kLookedUp) continue;
        if (shown) {
            AddIf(kinds, kEnemy, c, found.enemies);
            AddIf(kinds, kProp, c, found.props);
            AddIf(kinds, kRock, c, found.rocks);
            AddIf(kinds, kBridge, c, found.bridges);
            AddIf(kinds, kCoins, c, found.coins);
        }
        AddIf(kinds, kShopItem, c, found.shopItems);
        AddIf(kinds, kStuckHint, c, found.stuckHints);
        if (!found.tutorial && (kinds & kTutorial)) found.tutorial = dynamic_cast<Tutorial*>(&c);
    }
    for (const Transform* child : object.GetTransform().Children()) Walk(child->GetObject(), classes, found);
}

}  // namespace

// Keeps the lists' room, so that a walk after a change allocates only when the level grew.
void ReportedComponents::Clear() {
    enemies.clear();
    props.clear();
    rocks.clear();
    bridges.clear();
    coins.clear();
    shopItems.clear();
    stuckHints.clear();
    tutorial = nullptr;
}

namespace {

struct Cache {
    KindsByClass classes;
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    ReportedComponents found;
};

}  // namespace

const ReportedComponents& ReportedComponents::Of(const Scene& scene) {
    thread_local Cache cache;
    if (cache.scene != &scene || cache.version != scene.StructureVersion()) {
        cache.found.Clear();
        for (const Object* root : scene.Roots()) Walk(*root, cache.classes, cache.found);
        cache.scene = &scene;
        cache.version = scene.StructureVersion();
    }
    return cache.found;
}

}  // namespace gr
