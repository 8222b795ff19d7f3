#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "app/lib/CampaignTally.h"
#include "track/Enemy.h"

namespace gr {
namespace {

class CampaignTallyTest : public TrackFixture {};

// The campaign table splits what a drive paid into enemies and coins. A dead enemy knocked off
// the track is removed with its body, and must still count as killed.
TEST_F(CampaignTallyTest, AnEnemyKilledAndThenRemovedStillCountsAsPaid) {
    const Template* figure = templates.Get("track/Enemy");
    ASSERT_NE(figure, nullptr);
    Object* fallen = scene.Instantiate(*figure, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    Object* struck = scene.Instantiate(*figure, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    scene.Instantiate(*figure, {10, 0, 0}, glm::quat(1, 0, 0, 0));  // left alive
    Steps(2);
    const CampaignTally before = CampaignTally::Take(scene);
    EXPECT_EQ(before.enemiesAlive, 3);

    fallen->GetComponent<Enemy>()->Die();
    struck->GetComponent<Enemy>()->Die();
    wallet->Earn(3);  // a coin
    Steps(1);
    scene.Destroy(fallen);  // as the kill plane does with a body that fell through the world
    Steps(1);
    const CampaignTally after = CampaignTally::Take(scene);
    EXPECT_EQ(CampaignTally::EnemyPayBetween(before, after), 20);
    EXPECT_EQ(CampaignTally::CoinPayBetween(before, after), 3);
}

}  // namespace
}  // namespace gr
