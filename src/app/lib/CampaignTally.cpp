#include "app/lib/CampaignTally.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/LevelStars.h"
#include "track/Enemy.h"
#include "ui/CoinsManager.h"

namespace gr {

// Each enemy pays 10 when it dies; the rest of what the level paid came from its coins.
CampaignTally CampaignTally::Take(Scene& scene) {
    constexpr int kEnemyPay = 10;
    CampaignTally t;
    int dead = 0;
    for (const Object* root : scene.Roots())
        for (const Enemy* enemy : root->GetComponentsInChildren<Enemy>(true))
            if (enemy->isDie) ++dead;
    t.coinsFromEnemies = kEnemyPay * dead;
    if (CoinsManager* coins = CoinsManager::Instance.Get()) t.coinsCollected = coins->GetEarnedCoins() - t.coinsFromEnemies;
    return t;
}

int CampaignTally::StarsOfLevel(Scene&) {
    const LevelStars* stars = LevelStars::Instance.Get();
    return stars ? stars->Current().Count() : 0;
}

}  // namespace gr
