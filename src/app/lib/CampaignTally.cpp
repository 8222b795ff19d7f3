#include "app/lib/CampaignTally.h"

#include "engine/core/Scene.h"
#include "game/LevelStars.h"
#include "ui/CoinsManager.h"

namespace gr {

CampaignTally CampaignTally::Take(Scene&) {
    CampaignTally t;
    if (CoinsManager* coins = CoinsManager::Instance.Get()) t.coinsCollected = coins->GetEarnedCoins();
    return t;
}

int CampaignTally::StarsOfLevel(Scene&) {
    const LevelStars* stars = LevelStars::Instance.Get();
    return stars ? stars->Current().Count() : 0;
}

}  // namespace gr
