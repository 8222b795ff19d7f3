/*
 * Steps the local mediation service by hand with Pump and compares the notifications it raises, as
 * lines of text, with the expected sequence. Requests change the service's state at once or start
 * a clock, while their notifications wait in a queue until the next Pump. The fixture's recorder
 * subscribes before a test makes its first request, and taking its lines empties it, so each
 * expectation covers only what happened since the previous one. Delays come from a fixed
 * configuration, which lets tests stop just short of a deadline and then reach it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "services/local/LocalMediationService.h"

using namespace gr;

namespace {

// Every notification of a mediation service as one line of text, in the order raised.
struct NotificationRecorder {
    std::vector<std::string> seen;

    explicit NotificationRecorder(MediationService& m) {
        // The handlers hold this recorder's address, so it must stay where it was built for as
        // long as notifications can be raised.
        auto add = [this](std::string s) { seen.push_back(std::move(s)); };
        m.onInitializationCompleted.Subscribe([add] { add("initialised"); });
        m.onImpressionSuccess.Subscribe([add](const std::optional<ImpressionData>& i) {
            add("impression " + i->adUnit + " " + (i->revenue ? std::to_string(*i->revenue) : "-"));
        });
        m.onBannerLoaded.Subscribe([add](const AdInfo&) { add("banner loaded"); });
        m.onBannerLoadFailed.Subscribe([add](const AdError& e) { add("banner load failed " + std::to_string(e.code)); });
        m.onBannerClicked.Subscribe([add](const AdInfo&) { add("banner clicked"); });
        m.onRewardedOpened.Subscribe([add](const AdInfo&) { add("opened"); });
        m.onRewardedClosed.Subscribe([add](const AdInfo&) { add("closed"); });
        m.onRewardedAvailable.Subscribe([add](const AdInfo&) { add("available"); });
        m.onRewardedUnavailable.Subscribe([add] { add("unavailable"); });
        m.onRewardedLoadFailed.Subscribe([add](const AdError& e) { add("load failed " + std::to_string(e.code)); });
        m.onRewardedShowFailed.Subscribe(
            [add](const AdError& e, const AdInfo&) { add("show failed " + std::to_string(e.code)); });
        m.onRewardedRewarded.Subscribe([add](const Placement& p, const AdInfo&) { add("rewarded " + p.rewardName); });
        m.onRewardedClicked.Subscribe([add](const Placement&, const AdInfo&) { add("clicked"); });
        m.onOfferwallOpened.Subscribe([add] { add("offerwall opened"); });
        m.onOfferwallClosed.Subscribe([add] { add("offerwall closed"); });
        m.onOfferwallShowFailed.Subscribe([add](const AdError&) { add("offerwall show failed"); });
        m.onOfferwallAvailable.Subscribe([add](bool a) { add(a ? "offerwall available" : "offerwall unavailable"); });
    }

    // Leaves an empty list behind, so a following call returns only newer lines.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

using Lines = std::vector<std::string>;

// The times are sums of powers of two, so steps such as 0.75 + 0.25 reach a deadline exactly,
// without rounding error. The differing revenues cover both forms of an impression line: a number
// for videos and "-" for banners.
LocalMediationConfig TestConfig() {
    LocalMediationConfig c;
    c.initDelay = 0.5f;
    c.rewarded.loadTime = 1.0f;
    c.rewarded.length = 4.0f;
    c.rewarded.skippableAfter = 2.0f;
    c.rewarded.retryDelay = 3.0f;
    c.bannerLoadTime = 0.25f;
    c.offerwallAvailable = true;
    c.rewardedRevenue = 0.5;
    c.bannerRevenue = std::nullopt;
    return c;
}

class LocalMediationServiceTest : public ::testing::Test {
protected:
    // Pumps exactly the configured start delay and drops the start-up lines, so a test begins with
    // an empty recorder.
    void Initialise() {
        service.Init("abcdef012");
        service.Pump(0.5f);
        recorder.Take();
    }
    // Needs an initialised service, since the load clock does not run before that. One second is
    // the whole configured load time.
    void LoadVideo() {
        service.LoadRewardedVideo();
        service.Pump(1.0f);
        ASSERT_TRUE(service.IsRewardedVideoAvailable());
        recorder.Take();
    }

    // Order matters: the log capture exists before the service is built, and the recorder comes
    // last because it subscribes to the service.
    ScopedLogCapture log;
    LocalMediationService service{TestConfig()};
    NotificationRecorder recorder{service};
};

TEST_F(LocalMediationServiceTest, InitialisesAfterItsDelayAndStartsALoadAskedForEarlier) {
    service.LoadRewardedVideo();
    service.Init("abcdef012");
    service.Pump(0.25f);
    EXPECT_FALSE(service.IsInitialised());
    EXPECT_TRUE(recorder.Take().empty());
    service.Pump(0.25f);
    EXPECT_TRUE(service.IsInitialised());
    EXPECT_EQ(recorder.Take(), (Lines{"initialised", "offerwall available"}));
    // The early request starts its clock at initialisation, not when it was made: 0.75 s later the
    // video is still missing, and 0.25 s more completes the 1 s load.
    service.Pump(0.75f);
    EXPECT_FALSE(service.IsRewardedVideoAvailable());
    service.Pump(0.25f);
    EXPECT_TRUE(service.IsRewardedVideoAvailable());
    EXPECT_EQ(recorder.Take(), (Lines{"available"}));

    service.Init("abcdef012");
    EXPECT_TRUE(log.Contains("already initialised"));
    // The app key may not appear in any log line, not even in the message about the repeated Init.
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.find("abcdef012"), std::string::npos) << line;
}

TEST_F(LocalMediationServiceTest, WithoutAnAppKeyItNeverInitialises) {
    service.Init("");
    service.Pump(10.0f);
    EXPECT_FALSE(service.IsInitialised());
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_TRUE(log.Contains("no app key"));
}

TEST_F(LocalMediationServiceTest, AVideoPlaysItsTimeThenRewardsClosesAndReloads) {
    Initialise();
    LoadVideo();
    service.ShowRewardedVideo();
    EXPECT_TRUE(service.IsShowing());
    EXPECT_TRUE(recorder.Take().empty()) << "notifications only come from Pump";
    // A step of zero delivers what is queued without moving the video's clock, so the full 4 s
    // remain for the steps below.
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"opened", "unavailable", "impression rewarded_video 0.500000"}));
    EXPECT_FALSE(service.IsRewardedVideoAvailable());

    struct Beat {
        float dt;
        float secondsLeft;
        bool canSkip;
    };
    // After 1.5 s of 4, 2.5 s are left and progress is 0.375. The next 0.5 s reaches the 2 s skip
    // threshold, which counts as skippable. The last step stops 0.5 s before the end, so nothing
    // is notified yet.
    for (const Beat& b : {Beat{1.5f, 2.5f, false}, Beat{0.5f, 2.0f, true}, Beat{1.5f, 0.5f, true}}) {
        service.Pump(b.dt);
        EXPECT_TRUE(service.IsShowing());
        EXPECT_NEAR(service.SecondsLeft(), b.secondsLeft, 1e-5f);
        EXPECT_EQ(service.CanSkip(), b.canSkip);
        EXPECT_NEAR(service.Progress(), 1.0f - b.secondsLeft / 4.0f, 1e-5f);
    }
    EXPECT_TRUE(recorder.Take().empty());

    std::vector<bool> overlayClosed;
    service.onOverlayClosed.Subscribe([&](bool completed) { overlayClosed.push_back(completed); });
    // The last half second ends the video. The reward comes before the close, and the overlay's
    // own callback receives true for a video watched to its end.
    service.Pump(0.5f);
    EXPECT_FALSE(service.IsShowing());
    EXPECT_EQ(recorder.Take(), (Lines{"rewarded reward", "closed"}));
    EXPECT_EQ(overlayClosed, (std::vector<bool>{true}));
    service.Pump(1.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"available"})) << "the next video loads by itself";
}

TEST_F(LocalMediationServiceTest, SkippingForfeitsTheReward) {
    Initialise();
    LoadVideo();
    service.ShowRewardedVideo();
    service.Pump(1.75f);
    // At 1.75 s the 2 s threshold is not reached, so the refused skip must leave the video
    // running.
    EXPECT_FALSE(service.Skip());
    EXPECT_TRUE(service.IsShowing());
    service.Pump(0.25f);
    ASSERT_TRUE(service.Skip());
    EXPECT_FALSE(service.IsShowing());
    // Drops the lines from the opening, so that the close stands alone below and a reward would
    // show up.
    recorder.Take();
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"closed"}));
}

TEST_F(LocalMediationServiceTest, ClocksStandWhileTheAppIsPaused) {
    Initialise();
    LoadVideo();
    service.ShowRewardedVideo();
    service.Pump(1.0f);
    service.OnApplicationPause(true);
    // A long step during the pause takes nothing off the 3 s left, so playback resumes where it
    // stopped.
    service.Pump(100.0f);
    EXPECT_NEAR(service.SecondsLeft(), 3.0f, 1e-5f);
    service.OnApplicationPause(false);
    service.Pump(3.0f);
    EXPECT_FALSE(service.IsShowing());
}

TEST_F(LocalMediationServiceTest, FailuresAreReportedAndALoadIsRetried) {
    service.ShowRewardedVideo();
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"show failed " + std::to_string(LocalMediationService::kErrorNotInitialised)}));

    Initialise();
    service.FailNextRewardedLoads(1);
    service.LoadRewardedVideo();
    // Asking while the load is still running fails immediately, so its error is queued ahead of
    // the load failure that comes a second later.
    service.ShowRewardedVideo();
    service.Pump(1.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"show failed " + std::to_string(LocalMediationService::kErrorNothingLoaded),
                                      "load failed " + std::to_string(LocalMediationService::kErrorNoFill)}));
    // The retry waits 3 s and then loads for 1 s, so the video is due 4 s after the failure: 3.75
    // s is too early, and the next 0.25 s completes it.
    service.Pump(3.75f);
    EXPECT_FALSE(service.IsRewardedVideoAvailable());
    service.Pump(0.25f);
    EXPECT_EQ(recorder.Take(), (Lines{"available"}));
}

TEST_F(LocalMediationServiceTest, AHandlerMayCallBackIntoTheService) {
    Initialise();
    LoadVideo();
    // A reward that asks for the next video at once: the new one is still loading.
    service.onRewardedRewarded.Subscribe([&](const Placement&, const AdInfo&) { service.ShowRewardedVideo(); });
    service.ShowRewardedVideo();
    // One step covers the whole video. The failure caused by the handler is not delivered within
    // this Pump but by the next one, so a handler that calls back cannot keep a single Pump going.
    service.Pump(4.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"opened", "unavailable", "impression rewarded_video 0.500000",
                                      "rewarded reward", "closed"}));
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"show failed " + std::to_string(LocalMediationService::kErrorNothingLoaded)}));
}

TEST_F(LocalMediationServiceTest, BannerAndOfferwallKeepTheirState) {
    service.LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"banner load failed " + std::to_string(LocalMediationService::kErrorNotInitialised)}));
    EXPECT_FALSE(service.IsOfferwallAvailable());

    Initialise();
    service.LoadBanner(BannerSize::Large, BannerPosition::Top);
    service.Pump(0.25f);
    EXPECT_TRUE(service.IsBannerShowing());
    EXPECT_EQ(service.CurrentBannerSize(), BannerSize::Large);
    EXPECT_EQ(service.CurrentBannerPosition(), BannerPosition::Top);
    EXPECT_EQ(recorder.Take(), (Lines{"banner loaded", "impression banner -"}));
    service.ClickBanner();
    service.DestroyBanner();
    EXPECT_FALSE(service.IsBannerShowing());
    // With the banner destroyed this click is ignored, so only the first one is reported.
    service.ClickBanner();
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"banner clicked"}));

    ASSERT_TRUE(service.IsOfferwallAvailable());
    service.ShowOfferwall();
    EXPECT_TRUE(service.IsOfferwallShowing());
    EXPECT_FALSE(service.IsOfferwallAvailable());
    // The second request finds the offerwall already open and fails, without disturbing the one on
    // screen. Closing it makes it available again, which is why the sequence ends that way.
    service.ShowOfferwall();
    service.CloseOfferwall();
    service.Pump(0.0f);
    EXPECT_EQ(recorder.Take(), (Lines{"offerwall opened", "offerwall unavailable", "offerwall show failed",
                                      "offerwall closed", "offerwall available"}));
}

}  // namespace
