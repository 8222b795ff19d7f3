/*
 * Chooses the level to build on each scene load. Awake reads the level index from the key-value
 * store, then Start turns it into a template, builds it under this object and updates the try
 * count. NextLevel writes only the store, so the new index takes effect when a later Awake reads
 * it. Static members carry the index and try count between loads.
 */
#include "game/LevelManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Saturate.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/core/SingleInstance.h"
#include "game/Level.h"

namespace gr {

Ref<LevelManager> LevelManager::Instance;
int LevelManager::currentLevelId = 0;
int LevelManager::previousLevelId = 0;
int LevelManager::tryCount = 0;
std::string LevelManager::levelTemplate;

std::mt19937& LevelManager::Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

KeyValueStore* LevelManager::Store() const { return GetScene().Get<KeyValueStore>(); }

void LevelManager::Awake() {
    SingleInstance::Replace(Instance, *this);
    // Must run before the index is read below: currentLevelId still holds the previous load's
    // value, and Start compares the two to tell a retry from a change of level.
    previousLevelId = currentLevelId;
    KeyValueStore* store = Store();
    if (!store) {
        Log::Warning("LevelManager: no key-value store, playing level index 0");
        currentLevelId = 0;
        return;
    }
    if (store->HasKey(kCurLevelKey)) {
        currentLevelId = store->GetInt(kCurLevelKey, 0);
        if (currentLevelId < 0 || currentLevelId > kMaxLevelId) {
            const int stored = currentLevelId;
            currentLevelId = std::clamp(currentLevelId, 0, kMaxLevelId);
            Log::Warning("LevelManager: stored level index {} is out of range, playing {}", stored, currentLevelId);
            store->SetInt(kCurLevelKey, currentLevelId);
        }
    } else {
        store->SetInt(kCurLevelKey, 0);
        currentLevelId = 0;
    }
}

void LevelManager::Start() {
    // A name that is not found builds nothing; there is no fallback to the levels list.
    if (!levelTemplate.empty()) {
        const Template* tpl = GetScene().Templates() ? GetScene().Templates()->Get(levelTemplate) : nullptr;
        if (tpl) Level::PrefetchMusic(GetScene(), *tpl);
        if (tpl) GetScene().Instantiate(*tpl, &GetObject());
        else Log::Error("LevelManager: no level template {}", levelTemplate);
        tryCount = currentLevelId == previousLevelId ? tryCount + 1 : 0;
        return;
    }
    const int chosen = ChooseTemplate(currentLevelId, int(levels.size()));
    if (chosen < 0 || !levels[chosen]) {
        Log::Error("LevelManager: no level template for level index {}", currentLevelId);
    } else {
        Level::PrefetchMusic(GetScene(), *levels[chosen].Get());
        GetScene().Instantiate(*levels[chosen].Get(), &GetObject());
    }
    tryCount = currentLevelId == previousLevelId ? SaturatingAdd(tryCount, 1) : 0;
}

int LevelManager::DrawTemplate(int templateCount) {
    // With too few templates to honour the protected first five, any template will do.
    const int first = templateCount > kFirstRandomTemplate ? kFirstRandomTemplate : 0;
    // Both bounds are inclusive, and templateCount must be at least 1, which ChooseTemplate
    // ensures. Six templates leave only index 5; five give 0 to 4.
    std::uniform_int_distribution<int> pick(first, templateCount - 1);
    return pick(Random());
}

int LevelManager::ChooseTemplate(int levelId, int templateCount) {
    if (templateCount <= 0) return -1;
    if (levelId >= 0 && levelId < templateCount) return levelId;
    if (levelId <= kLastSequencedLevel) {
        // With 25 templates, index 27 gives p = 2 and template 15. With 20, index 26 gives p = 6,
        // whose entry 23 is out of range, so the random draw decides.
        const int p = levelId - templateCount;
        Log::Info("LevelManager: fixed sequence position {}", p);
        if (p >= 0 && p < int(randomLevelSequence.size()) && randomLevelSequence[p] < templateCount)
            return randomLevelSequence[p];
        Log::Warning("LevelManager: fixed sequence needs at least 25 level templates, have {}", templateCount);
    }
    return DrawTemplate(templateCount);
}

void LevelManager::NextLevel() {
    // Capping before adding keeps the sum within int: 2147483646 drops to 2147483645, then returns
    // to 2147483646. A second call in the same load saves the same index again.
    if (KeyValueStore* store = Store()) store->SetInt(kCurLevelKey, std::min(currentLevelId, kMaxLevelId - 1) + 1);
}

void LevelManager::ResetClassState() {
    currentLevelId = 0;
    previousLevelId = 0;
    tryCount = 0;
    levelTemplate.clear();
}

}  // namespace gr
