#pragma once

namespace gr {

class Scene;

// What the running level has paid so far and the enemies still alive in it, for the campaign
// bot's table. Each enemy pays its reward when it dies; the rest of what the level paid came from coins.
// Deaths are counted as the enemies no longer alive, since a dead one knocked off the track is
// removed with its body.
struct CampaignTally {
    int coinsEarned = 0;
    int enemiesAlive = 0;

    static CampaignTally Take(Scene& scene);
    // What was paid between two tallies of the same level, by source.
    static int EnemyPayBetween(const CampaignTally& before, const CampaignTally& after);
    static int CoinPayBetween(const CampaignTally& before, const CampaignTally& after);
    // The stars the level's finish awards for the drive just won.
    static int StarsOfLevel(Scene& scene);
};

}  // namespace gr
