#pragma once
#include <cstdint>
#include <vector>

namespace gr {

class Bridge;
class Coins;
class DestroyObject;
class DropItem;
class Enemy;
class RockFall;
class Scene;
class StuckHint;
class Tutorial;

// The components the automation's state report reads, found in one walk over the scene and kept
// while the scene's structure stays the same (Scene::StructureVersion): a report after a few
// frames of driving mostly finds the level as it was, and a walk over every object for each kind
// cost more than the rest of the report. Each list is in the order a walk from the roots meets
// them (an object's own components before its children's).
//
// Valid only until the scene's structure next changes: read it, do not keep it.
struct ReportedComponents {
    // On shown objects only, as the track report lists them.
    std::vector<Enemy*> enemies;
    std::vector<DestroyObject*> props;
    std::vector<RockFall*> rocks;
    std::vector<Bridge*> bridges;
    std::vector<Coins*> coins;
    // Hidden ones too: the shop lists every item, the level report any stuck hint.
    std::vector<DropItem*> shopItems;
    std::vector<StuckHint*> stuckHints;
    Tutorial* tutorial = nullptr;  // the first one, hidden or not

    static const ReportedComponents& Of(const Scene& scene);

private:
    void Clear();
};

}  // namespace gr
