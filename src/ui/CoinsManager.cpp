/*
 * Holds the coin balance in memory and mirrors it to the key-value store. Awake seeds or reads the
 * balance, then Earn and Spend check the amount, change the balance, store it and raise onChanged
 * in that order. Victory and defeat store it once more.
 */
#include "ui/CoinsManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Saturate.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/core/SingleInstance.h"
#include "game/GameManager.h"

namespace gr {

Ref<CoinsManager> CoinsManager::Instance;

KeyValueStore* CoinsManager::Store() const { return GetScene().Get<KeyValueStore>(); }

void CoinsManager::Awake() {
    if (KeyValueStore* store = Store()) {
        // The scene's value counts only while no key exists; a scene value of -5 would be stored
        // as 0.
        if (!store->HasKey(kCoinsKey)) store->SetInt(kCoinsKey, std::max(0, coins));
        coins = store->GetInt(kCoinsKey, coins);
        if (coins < 0) {
            // Left by an older build whose balance overflowed; a debt the player never made.
            Log::Warning("CoinsManager: stored balance {} is negative, starting from 0", coins);
            coins = 0;
            store->SetInt(kCoinsKey, coins);
        }
    } else {
        Log::Warning("CoinsManager: no key-value store, the balance is not saved");
    }
    // Published last, so whoever finds this purse through Instance sees the loaded balance.
    SingleInstance::Replace(Instance, *this);
}

void CoinsManager::Start() {
    if (!GameManager::Instance) return;
    GameManager::Instance->onVictory.Subscribe(this, &CoinsManager::Consolidate);
    GameManager::Instance->onDefeat.Subscribe(this, &CoinsManager::Consolidate);
}

void CoinsManager::Earn(int value) {
    if (value < 0) {
        Log::Warning("CoinsManager: refused to earn {} coins", value);
        return;
    }
    earnedCoins = SaturatingAdd(earnedCoins, value);
    coins = SaturatingAdd(coins, value);
    Consolidate();
    onChanged.Invoke();
}

void CoinsManager::Spend(int value) {
    if (value < 0) {
        Log::Warning("CoinsManager: refused to spend {} coins", value);
        return;
    }
    // With 50 coins, Spend(50) leaves 0, while Spend(51) changes nothing and raises no event.
    // Nothing is returned, so callers that need the outcome ask HasCoins first.
    if (value > coins) return;
    coins -= value;
    Consolidate();
    onChanged.Invoke();
}

void CoinsManager::Consolidate() {
    if (KeyValueStore* store = Store()) store->SetInt(kCoinsKey, coins);
}

}  // namespace gr
