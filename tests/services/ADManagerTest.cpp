/*
 * Drives the advertising facade through a fake mediation service and checks what reaches the
 * mediation, attribution and analytics services. Apart from the startup case and the one without a
 * mediation service, the tests begin with StartReady; they then fire the fake's events by hand or
 * call the facade, and compare recorded calls, log lines and granted rewards. Several tests clear
 * a recorder midway, so the counts after that point cover only the later steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/ServiceFixture.h"

using namespace gr;

namespace {

class ADManagerTest : public ServiceFixture {
protected:
    // Builds the scene, runs its first frame and reports the service ready.
    ADManager* StartReady() {
        // EXPECT is used because gtest's ASSERT macros return without a value and so can't be used
        // in a function that returns a pointer.
        EXPECT_TRUE(LoadAdsScene());
        RunFrames(1);
        // Fired by hand, since running frames alone never completes initialization here. The frame
        // above comes first because the facade calls Init only once frames run.
        fake.onInitializationCompleted.Invoke();
        return ADManager::Instance.Get();
    }

    // Position of the first captured log line containing `fragment`, or -1.
    int LineOf(const std::string& fragment) {
        const auto& lines = log.Sink().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return int(i);
        // -1 sorts before every real position, so a caller comparing two positions must first
        // check that the earlier line was found.
        return -1;
    }

    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    int CountLines(const std::string& fragment) {
        const auto& lines = log.Sink().Lines();
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
    }

    // Joins each attribution call as operation, space, detail. The space is added even when the
    // detail is empty, which is why the expected text for a connect is "Connect " with a trailing
    // blank.
    std::vector<std::string> Operations() const {
        std::vector<std::string> ops;
        for (const auto& c : attribution.Calls()) ops.push_back(c.operation + " " + c.detail);
        return ops;
    }
};

TEST_F(ADManagerTest, StartsTheServiceOnceAndWhenReadyConnectsSubscribesAndLoads) {
    ASSERT_TRUE(LoadAdsScene());
    ADManager* ads = ADManager::Instance.Get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->appKey, kAppKey);
    EXPECT_EQ(ADManager::SDK_KEY, kAttributionKey);
    EXPECT_TRUE(fake.calls.empty()) << "nothing is started before the first frame";

    RunFrames(3);
    // Three frames have run, so this also shows that the start calls are not repeated on each
    // frame.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"ValidateIntegration", "Init"}));
    EXPECT_EQ(fake.initKey, kAppKey);
    EXPECT_TRUE(attribution.Calls().empty()) << "attribution waits for the mediation service";
    EXPECT_FALSE(ads->InstanceBaseAttribution);

    fake.onInitializationCompleted.Invoke();
    EXPECT_EQ(Operations(), (std::vector<std::string>{"GetInstance " + std::string(kAttributionKey),
                                                      "SetAppStoreType GooglePlay", "Connect ", "Subscribe new"}));
    EXPECT_TRUE(ads->InstanceBaseAttribution);
    EXPECT_EQ(fake.CountOf("LoadRewardedVideo"), 1);
    // The handler subscribed at creation logs before the start handler runs.
    ASSERT_GE(LineOf("SDK Initialized"), 0);
    // Without the check above, a missing "SDK Initialized" line would give -1 and pass this
    // comparison.
    EXPECT_LT(LineOf("SDK Initialized"), LineOf("mediation call: LoadRewardedVideo"));
    // Neither key may appear in any captured line, including those logged while connecting.
    for (const std::string& line : log.Sink().Lines()) {
        EXPECT_EQ(line.find(kAppKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kAttributionKey), std::string::npos) << line;
    }
}

TEST_F(ADManagerTest, TheFirstFacadeStaysInChargeAcrossSceneLoads) {
    ADManager* first = StartReady();
    ASSERT_NE(first, nullptr);

    scene.LoadScene(0);
    RunFrames(3);
    scene.LoadScene(0);
    RunFrames(3);

    EXPECT_EQ(ADManager::Instance.Get(), first);
    EXPECT_EQ(fake.CountOf("Init"), 1);
    EXPECT_EQ(fake.CountOf("ValidateIntegration"), 1);
    // The latest scene's facade object stays, without its component.
    int adsObjects = 0, facades = 0;
    // The scene has been loaded three times. The first facade object outlives its scene, the
    // second goes away with the third load, and the newest remains: two objects, one of which
    // still has the component.
    for (Object* root : scene.Roots()) {
        if (root->Name() != "Ads") continue;
        ++adsObjects;
        facades += root->GetComponent<ADManager>() ? 1 : 0;
    }
    EXPECT_EQ(adsObjects, 2);
    EXPECT_EQ(facades, 1);

    // Later facades subscribed nothing: one reward notification is handled once.
    fake.rewardedAvailable = true;
    Asker()->Ask();
    fake.Reward();
    EXPECT_EQ(CountLines("Should be rewarded"), 1);
    EXPECT_EQ(RewardAsker::rewardsGranted, 1);
}

TEST_F(ADManagerTest, TheRewardCallbackIsTheOneOfTheLastVideoShown) {
    ADManager* ads = StartReady();
    Object* shop = scene.Find("Shop");
    auto* a = Asker();
    auto* b = shop->AddComponent<RewardAsker>();
    auto* c = shop->AddComponent<RewardAsker>();
    auto* d = shop->AddComponent<RewardAsker>();
    EXPECT_FALSE(ads->rewardCallback);

    fake.rewardedAvailable = true;
    a->Ask();
    fake.Reward();
    fake.Reward();
    EXPECT_EQ(a->mine, 2) << "the callback stays after a reward";

    fake.rewardedAvailable = false;
    log.Sink().Clear();
    b->Ask();
    EXPECT_TRUE(log.Contains("Not ready yet!"));
    EXPECT_FALSE(log.Contains("Show rewarded"));
    fake.Reward();
    EXPECT_EQ(b->mine, 0);
    EXPECT_EQ(a->mine, 3) << "a refused show keeps the previous callback";

    fake.rewardedAvailable = true;
    // No reward falls between these two shows, so the callback stored for d replaces the one for c
    // and the single reward below reaches d alone.
    c->Ask();
    d->Ask();
    fake.Reward();
    EXPECT_EQ(c->mine, 0);
    EXPECT_EQ(d->mine, 1);
    // The shows by a, c and d; the refused request by b never reached the service.
    EXPECT_EQ(fake.CountOf("ShowRewardedVideo"), 3);
    // One line from the reward after b's refusal, which still went to a, and one from the reward
    // to d.
    EXPECT_EQ(CountLines("Should be rewarded"), 2);  // since the log was cleared
}

TEST_F(ADManagerTest, AVideoClosedWithoutRewardOrFailingToShowGrantsNothing) {
    StartReady();
    fake.rewardedAvailable = true;
    Asker()->Ask();
    fake.onRewardedShowFailed.Invoke(AdError{3, "failed"}, AdInfo{});
    fake.onRewardedClosed.Invoke(AdInfo{});
    fake.onRewardedUnavailable.Invoke();
    EXPECT_EQ(RewardAsker::rewardsGranted, 0);
    // The one load is the request made when the service became ready.
    EXPECT_EQ(fake.CountOf("LoadRewardedVideo"), 1) << "the facade requests no new load";
}

TEST_F(ADManagerTest, ImpressionsGoToTheAppAnalyticsWithSixTextParameters) {
    StartReady();
    struct Case {
        std::optional<double> revenue;
        const char* value;
    };
    // The value is the shortest text that reads back as the same double: 2.0 loses its decimal
    // point, while 0.1 + 0.2 needs 17 digits. A missing revenue gives empty text, not "0".
    const Case cases[] = {{0.0125, "0.0125"}, {std::nullopt, ""}, {1e-05, "1e-05"}, {2.0, "2"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const Case& c : cases) {
        analytics.events.clear();
        fake.onImpressionSuccess.Invoke(ImpressionData{"netA", "inst_7", "rewarded_video", c.revenue});
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events[0].name, "ad_impression");
        // Compared as an ordered list of pairs, so a changed parameter order fails as well as a
        // changed name or value.
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& p : analytics.events[0].parameters) got.emplace_back(p.name, p.value);
        const std::vector<std::pair<std::string, std::string>> expected{
            {"ad_platform", ADManager::kAdPlatform}, {"ad_source", "netA"}, {"ad_unit_name", "inst_7"},
            {"ad_format", "rewarded_video"},        {"currency", "USD"},    {"value", c.value}};
        EXPECT_EQ(got, expected);
    }
    analytics.events.clear();
    fake.onImpressionSuccess.Invoke(std::nullopt);
    EXPECT_TRUE(analytics.events.empty()) << "no impression data, no event";
}

TEST_F(ADManagerTest, PauseIsForwardedAndResumeConnectsAttributionWithoutResubscribing) {
    ADManager* ads = StartReady();
    attribution.ClearCalls();
    // Emptied so that the last check can only pass if the resume stores a handle again.
    ads->InstanceBaseAttribution.reset();

    scene.SetApplicationPaused(true);
    EXPECT_EQ(fake.CountOf("Pause true"), 1);
    EXPECT_TRUE(attribution.Calls().empty());

    scene.SetApplicationPaused(false);
    EXPECT_EQ(fake.CountOf("Pause false"), 1);
    // Startup records a fourth operation, "Subscribe new"; its absence here shows that a resume
    // adds no second subscription.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"GetInstance " + std::string(kAttributionKey),
                                                      "SetAppStoreType GooglePlay", "Connect "}));
    EXPECT_TRUE(ads->InstanceBaseAttribution) << "holds the latest handle";
}

TEST_F(ADManagerTest, BannerAndOfferwallCalls) {
    ADManager* ads = StartReady();
    ads->LoadBanner();
    ads->DestroyBanner();
    EXPECT_EQ(fake.CountOf("LoadBanner Banner Bottom"), 1);
    EXPECT_EQ(fake.CountOf("DestroyBanner"), 1);

    log.Sink().Clear();
    ads->ShowOfferwall();
    EXPECT_TRUE(log.Contains("Not ready yet!"));
    EXPECT_EQ(fake.CountOf("ShowOfferwall"), 0);
    fake.offerwallAvailable = true;
    ads->ShowOfferwall();
    EXPECT_EQ(fake.CountOf("ShowOfferwall"), 1);
}

TEST_F(ADManagerTest, PumpsTheServiceWithUnscaledTime) {
    StartReady();
    // Drops any time pumped during the frame that StartReady ran.
    fake.pumpedTime = 0.0f;
    scene.GetTime().timeScale = 0.0f;
    // Ten frames of 0.05 s add up to 0.5 s. With a time scale of 0, scaled time would add up to 0,
    // so the sum tells the two clocks apart.
    RunFrames(10, 0.05f);
    EXPECT_NEAR(fake.pumpedTime, 0.5f, 1e-4f);
}

TEST_F(ADManagerTest, WithoutAMediationServiceNothingIsEverReady) {
    // Set before the scene loads, so the facade never sees a usable service.
    scene.Provide<MediationService>(nullptr);
    ASSERT_TRUE(LoadAdsScene());
    RunFrames(2);
    EXPECT_TRUE(log.Contains("no mediation service"));
    Asker()->Ask();
    ADManager::Instance->ShowOfferwall();
    // One refusal comes from the rewarded request and one from the offerwall; the refused request
    // also leaves the callback empty.
    EXPECT_EQ(CountLines("Not ready yet!"), 2);
    EXPECT_FALSE(ADManager::Instance->rewardCallback);
}

}  // namespace
