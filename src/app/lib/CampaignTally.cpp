/*
 * Splits what a level has paid into enemy rewards and coins by comparing two snapshots. Take fills
 * one from the scene and the coin total, and the pay functions subtract the earlier from the
 * later, so swapped arguments flip the sign.
 */
#include "app/lib/CampaignTally.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/LevelStars.h"
#include "track/Enemy.h"
#include "ui/CoinsManager.h"

namespace gr {

CampaignTally CampaignTally::Take(Scene& scene) {
    CampaignTally t;
    for (const Object* root : scene.Roots())
        for (const Enemy* enemy : root->GetComponentsInChildren<Enemy>(true))
            if (!enemy->isDie && !enemy->IsDestroyPending()) ++t.enemiesAlive;
    if (CoinsManager* coins = CoinsManager::Instance.Get()) t.coinsEarned = coins->GetEarnedCoins();
    return t;
}

int CampaignTally::EnemyPayBetween(const CampaignTally& before, const CampaignTally& after) {
    return Enemy::kReward * (before.enemiesAlive - after.enemiesAlive);
}

int CampaignTally::CoinPayBetween(const CampaignTally& before, const CampaignTally& after) {
    // With 3 enemies alive before and 1 after, two rewards come off the rise in earned coins and
    // the remainder is the coins' share.
    return after.coinsEarned - before.coinsEarned - EnemyPayBetween(before, after);
}

int CampaignTally::StarsOfLevel(Scene&) {
    const LevelStars* stars = LevelStars::Instance.Get();
    return stars ? stars->Current().Count() : 0;
}

}  // namespace gr
