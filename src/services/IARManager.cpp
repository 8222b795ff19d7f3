/*
 * Writes a one-time marker to the store when a scene starts on the chosen level.
 */
#include "services/IARManager.h"

#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/LevelManager.h"

namespace gr {

Ref<IARManager> IARManager::Instance;

void IARManager::Awake() { SingleInstance::Replace(Instance, *this); }

void IARManager::Start() {
    const LevelManager* levels = LevelManager::Instance.Get();
    if (!levels || levels->CurrentLevel() != kReviewLevel) return;
    KeyValueStore* store = GetScene().Get<KeyValueStore>();
    // Only the key's presence counts, not its value, so an existing entry is never overwritten.
    if (!store || store->HasKey(kReviewKey)) return;
    store->SetInt(kReviewKey, 1);
}

}  // namespace gr
