/*
 * Judges a drive by three yes-or-no results and keeps the best total per level. The ready event
 * records the block count, Current compares the live state with it, and the victory event freezes
 * that result before the total is written to the store. The order matters: until the block count
 * is recorded, the block star cannot be won.
 */
#include "game/LevelStars.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/core/SingleInstance.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/CoinsManager.h"
#include "vehicle/Construction.h"

namespace gr {

Ref<LevelStars> LevelStars::Instance;

void LevelStars::Awake() { SingleInstance::Replace(Instance, *this); }

void LevelStars::Start() {
    if (GameManager* game = GameManager::Instance.Get()) {
        game->onReady.Subscribe(this, &LevelStars::OnReady);
        game->onVictory.Subscribe(this, &LevelStars::OnVictory);
    }
}

int LevelStars::CoinsForStar() const {
    // Integer division rounded up, so a fraction of a coin counts as a whole one: 10 coins on the
    // track give (30 + 3) / 4 = 8, not 7.
    return (coinsOnTrack * kCoinsNumerator + kCoinsDenominator - 1) / kCoinsDenominator;
}

LevelStars::Result LevelStars::Current() const {
    if (frozen_) return *frozen_;
    Result r;
    const GameManager* game = GameManager::Instance.Get();
    r.finished = game && game->isVictory && !game->isDefeat;
    r.coinsEarned = CoinsManager::Instance ? CoinsManager::Instance->GetEarnedCoins() : 0;
    r.mostCoins = coinsOnTrack > 0 && r.coinsEarned >= CoinsForStar();
    const int blocks = Construction::Instance ? Construction::Instance->BlockCount() : 0;
    // The start count is -1 until OnReady finds a vehicle, and the first test keeps that from
    // passing as a drive without loss.
    r.noBlockLost = blocksAtStart_ >= 0 && blocks >= blocksAtStart_;
    return r;
}

void LevelStars::OnReady() {
    if (Construction* vehicle = Construction::Instance.Get()) blocksAtStart_ = vehicle->BlockCount();
}

// Runs before or after the wallet and the screens react: everything it reads is final by now.
void LevelStars::OnVictory() {
    Result r = Current();
    // Set here regardless of the manager's flags, so the total is at least 1 and a first win beats
    // the default best of 0.
    r.finished = true;
    frozen_ = r;
    KeyValueStore* store = GetScene().Get<KeyValueStore>();
    if (!store) return;
    const int level = LevelManager::currentLevelId;
    if (r.Count() > Best(*store, level)) store->SetInt(Key(level), r.Count());
}

std::string LevelStars::Key(int levelIndex) { return kKeyPrefix + std::to_string(levelIndex); }

int LevelStars::Best(const KeyValueStore& store, int levelIndex) { return store.GetInt(Key(levelIndex), 0); }

}  // namespace gr
