/*
 * Runs complete video rewards through a loaded scene: an asker requests a video from the facade,
 * the local mediation service plays it over real frames, and the reward returns to the asker.
 * Set-up replaces the fixture's recording services before loading the scene, then waits until a
 * video is in stock. The tests vary what happens during playback: nothing, a skip, the asker's
 * destruction or a scene reload.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/store/SqliteDatabase.h"
#include "engine/core/store/SqliteEventLog.h"
#include "services/ServiceFixture.h"
#include "services/local/LocalAppAnalytics.h"

using namespace gr;

namespace {

// The facade over the local mediation service: videos load, play on unscaled time and pay out
// through weakly bound callbacks; impressions reach the durable event queue.
class RewardFlowTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        UseLocalMediation();
        scene.Provide<AppAnalytics>(&appAnalytics);
        ASSERT_TRUE(LoadAdsScene());
        ASSERT_TRUE(RunUntil([&] { return local.IsRewardedVideoAvailable(); })) << "no video was ever loaded";
    }

    // Playback must begin within five frames, so a request that is never honoured fails quickly.
    // Waiting for the queue to empty matters too, because the video stops showing before its
    // reward and close are delivered.
    bool PlayVideoToItsEnd() {
        if (!RunUntil([&] { return local.IsShowing(); }, 5)) return false;
        return RunUntil([&] { return !local.IsShowing() && local.PendingNotifications() == 0; });
    }

    // The three members build on each other in this order: the database holds the log's table, and
    // the analytics service writes to the log.
    std::shared_ptr<SqliteDatabase> db = SqliteDatabase::OpenInMemory({SqliteEventLog::Table()});
    SqliteEventLog events{db};
    LocalAppAnalytics appAnalytics{events};
};

TEST_F(RewardFlowTest, AShownVideoPaysOutOnceAndReportsItsImpression) {
    EXPECT_TRUE(log.Contains("SDK Initialized"));
    // The game stops its clock while the video plays; the video runs on regardless.
    scene.GetTime().timeScale = 0.0f;
    Asker()->Ask();
    ASSERT_TRUE(PlayVideoToItsEnd());
    EXPECT_EQ(Asker()->mine, 1);

    // Read before the second video is asked for, so exactly one impression is expected.
    const auto queued = events.ReadAll();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].service, "app");
    EXPECT_EQ(queued[0].name, "ad_impression");
    // The revenue is stored as text, hence the quotes around 0.0125.
    EXPECT_EQ(queued[0].payload, std::string(R"({"ad_platform":")") + ADManager::kAdPlatform +
                                     R"(","ad_source":"local","ad_unit_name":"local-rewarded",)"
                                     R"("ad_format":"rewarded_video","currency":"USD","value":"0.0125"})");
    // The attribution service took the same impression through its own subscription.
    EXPECT_EQ(attribution.CountOf("Impression"), 1);
    EXPECT_DOUBLE_EQ(attribution.RevenueReceived(), 0.0125);

    // The service stocks the next video by itself.
    ASSERT_TRUE(RunUntil([&] { return local.IsRewardedVideoAvailable(); }));
    Asker()->Ask();
    ASSERT_TRUE(PlayVideoToItsEnd());
    EXPECT_EQ(Asker()->mine, 2);
}

TEST_F(RewardFlowTest, ASkippedVideoGrantsNothing) {
    Asker()->Ask();
    ASSERT_TRUE(RunUntil([&] { return local.IsShowing(); }, 5));
    EXPECT_FALSE(local.Skip()) << "not skippable at once";
    ASSERT_TRUE(RunUntil([&] { return local.CanSkip(); }));
    EXPECT_TRUE(local.Skip());
    // Skipping only queues the close, so frames must run before the absence of a reward proves
    // anything.
    RunFrames(2);
    EXPECT_FALSE(local.IsShowing());
    EXPECT_EQ(RewardAsker::rewardsGranted, 0);
    EXPECT_FALSE(log.Contains("Should be rewarded"));
}

TEST_F(RewardFlowTest, ARewardForADestroyedAskerCallsNothing) {
    Asker()->Ask();
    ASSERT_TRUE(RunUntil([&] { return local.IsShowing(); }, 5));
    scene.Destroy(scene.Find("Shop"));
    ASSERT_TRUE(PlayVideoToItsEnd());
    // Without this check the test would also pass if no reward had been raised at all.
    EXPECT_TRUE(log.Contains("Should be rewarded")) << "the reward did arrive";
    EXPECT_EQ(RewardAsker::rewardsGranted, 0);
}

TEST_F(RewardFlowTest, ASceneReloadDuringTheVideoDropsTheOldAskerButNotTheFacade) {
    ADManager* facade = ADManager::Instance.Get();
    Asker()->Ask();
    ASSERT_TRUE(RunUntil([&] { return local.IsShowing(); }, 5));
    // The load is pending until a frame ends, so the old asker disappears while the video is
    // already playing.
    scene.LoadScene(0);
    ASSERT_TRUE(PlayVideoToItsEnd());
    EXPECT_TRUE(log.Contains("Should be rewarded"));
    EXPECT_EQ(RewardAsker::rewardsGranted, 0);
    EXPECT_EQ(ADManager::Instance.Get(), facade);

    // The new scene's shop gets its own video.
    ASSERT_TRUE(RunUntil([&] { return local.IsRewardedVideoAvailable(); }));
    Asker()->Ask();
    ASSERT_TRUE(PlayVideoToItsEnd());
    // Both counts are one: the new asker received its own reward, and the old asker's added
    // nothing to the class-wide total.
    EXPECT_EQ(Asker()->mine, 1);
    EXPECT_EQ(RewardAsker::rewardsGranted, 1);
}

}  // namespace
