#include "ui/CoinsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/GameManager.h"

namespace gr {

Ref<CoinsManager> CoinsManager::Instance;

KeyValueStore* CoinsManager::Store() const { return GetScene().Get<KeyValueStore>(); }

void CoinsManager::Awake() {
    if (KeyValueStore* store = Store()) {
        if (!store->HasKey(kCoinsKey)) store->SetInt(kCoinsKey, coins);
        coins = store->GetInt(kCoinsKey, coins);
    } else {
        Log::Warning("CoinsManager: no key-value store, the balance is not saved");
    }
    Instance = this;
}

void CoinsManager::Start() {
    if (!GameManager::Instance) return;
    GameManager::Instance->onVictory.Subscribe(this, &CoinsManager::Consolidate);
    GameManager::Instance->onDefeat.Subscribe(this, &CoinsManager::Consolidate);
}

void CoinsManager::Earn(int value) {
    earnedCoins += value;
    coins += value;
    Consolidate();
    onChanged.Invoke();
}

void CoinsManager::Spend(int value) {
    const int remainder = coins - value;
    if (remainder < 0) return;
    coins = remainder;
    Consolidate();
    onChanged.Invoke();
}

void CoinsManager::Consolidate() {
    if (KeyValueStore* store = Store()) store->SetInt(kCoinsKey, coins);
}

}  // namespace gr
