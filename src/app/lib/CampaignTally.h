#pragma once

namespace gr {

class Scene;

// What the running level has paid so far, split by source, for the campaign bot's table.
struct CampaignTally {
    int coinsCollected = 0;
    int coinsFromEnemies = 0;

    static CampaignTally Take(Scene& scene);
    // The stars the level's finish awards for the drive just won.
    static int StarsOfLevel(Scene& scene);
};

}  // namespace gr
