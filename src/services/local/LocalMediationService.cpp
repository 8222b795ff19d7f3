/*
 * Simulates an ad service with countdowns for initialisation, the rewarded video and the banner,
 * plus a queue of notifications. Requests check and change the state and post their callbacks;
 * Pump moves the countdowns on and then delivers the queue. The video's own states live in
 * LocalRewardedVideo, whose steps are turned into events here. Before initialisation is done, a
 * video load is remembered for later, while a banner load or a show request is answered with a
 * failure.
 */
#include "services/local/LocalMediationService.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace gr {

// The video takes its timing from config_, since the parameter has been moved from by then; this
// relies on config_ being declared before video_.
LocalMediationService::LocalMediationService(LocalMediationConfig config)
    : config_(std::move(config)), video_(config_.rewarded) {}

void LocalMediationService::Post(std::function<void()> notification) { queue_.push_back(std::move(notification)); }

void LocalMediationService::Init(const std::string& appKey) {
    if (init_ != InitState::NotStarted) {
        Log::Warning("Mediation: already initialised");
        return;
    }
    // The key itself is a secret of the build and stays out of the log.
    if (appKey.empty()) {
        // The state stays NotStarted, so a later Init with a key still works.
        Log::Error("Mediation: no app key; the service stays off");
        return;
    }
    init_ = InitState::Running;
    initLeft_ = config_.initDelay;
}

void LocalMediationService::ValidateIntegration() {
    Log::Info("Mediation integration: network '{}' with rewarded video, banner and offerwall - verified",
              config_.networkName);
}

void LocalMediationService::OnApplicationPause(bool paused) { paused_ = paused; }

void LocalMediationService::LoadRewardedVideo() {
    if (!IsInitialised()) {
        loadRequested_ = true;  // starts when initialisation completes
        return;
    }
    video_.Load();
}

bool LocalMediationService::IsRewardedVideoAvailable() const {
    return IsInitialised() && video_.GetState() == LocalRewardedVideo::State::Ready;
}

void LocalMediationService::ShowRewardedVideo() {
    // Testing the condition already starts the video: Show() succeeds only from Ready and moves it
    // to Showing. It is not tried before initialisation, which gets its own error code.
    if (!IsInitialised() || !video_.Show()) {
        const AdError error{IsInitialised() ? kErrorNothingLoaded : kErrorNotInitialised, "No video loaded"};
        Post([this, error, info = RewardedInfo()] { onRewardedShowFailed.Invoke(error, info); });
        return;
    }
    const ImpressionData impression{config_.networkName, kRewardedInstance, kRewardedUnit, config_.rewardedRevenue};
    // Listeners get these in posting order: opened, then unavailable, then the impression with its
    // revenue.
    Post([this, info = RewardedInfo()] { onRewardedOpened.Invoke(info); });
    Post([this] { onRewardedUnavailable.Invoke(); });
    Post([this, impression] { onImpressionSuccess.Invoke(impression); });
}

bool LocalMediationService::Skip() {
    if (!video_.Skip()) return false;
    FinishVideo(false);
    return true;
}

void LocalMediationService::ClickAd() {
    if (!video_.IsShowing()) return;
    Post([this, placement = RewardedPlacement(), info = RewardedInfo()] { onRewardedClicked.Invoke(placement, info); });
}

// The shared ending of a skipped and a completed video. The caller must have brought video_ back
// to Idle first, or the Load() at the end would be refused and no next video would come.
void LocalMediationService::FinishVideo(bool completed) {
    if (completed)
        Post([this, placement = RewardedPlacement(), info = RewardedInfo()] {
            onRewardedRewarded.Invoke(placement, info);
        });
    Post([this, info = RewardedInfo()] { onRewardedClosed.Invoke(info); });
    Post([this, completed] { onOverlayClosed.Invoke(completed); });
    // The next video starts loading at once, as the service keeps one in stock.
    video_.Load();
}

void LocalMediationService::LoadBanner(BannerSize size, BannerPosition position) {
    if (!IsInitialised()) {
        Post([this] { onBannerLoadFailed.Invoke(AdError{kErrorNotInitialised, "Not initialised"}); });
        return;
    }
    bannerSize_ = size;
    bannerPosition_ = position;
    // A shown banner goes back to Loading too, and brings a new impression when the countdown
    // ends.
    banner_ = BannerState::Loading;
    bannerLeft_ = config_.bannerLoadTime;
}

// Also cancels a load in progress, because AdvanceBanner counts only while Loading. Notifications
// already queued still go out.
void LocalMediationService::DestroyBanner() { banner_ = BannerState::None; }

void LocalMediationService::ClickBanner() {
    if (banner_ != BannerState::Shown) return;
    Post([this, info = BannerInfo()] { onBannerClicked.Invoke(info); });
}

bool LocalMediationService::IsOfferwallAvailable() const {
    // False while the offerwall is open, so a second ShowOfferwall posts a failure instead of
    // opening it twice.
    return IsInitialised() && config_.offerwallAvailable && !offerwallShowing_;
}

void LocalMediationService::ShowOfferwall() {
    if (!IsOfferwallAvailable()) {
        Post([this] { onOfferwallShowFailed.Invoke(AdError{kErrorNothingLoaded, "Offerwall not available"}); });
        return;
    }
    offerwallShowing_ = true;
    Post([this] { onOfferwallOpened.Invoke(); });
    Post([this] { onOfferwallAvailable.Invoke(false); });
}

void LocalMediationService::CloseOfferwall() {
    if (!offerwallShowing_) return;
    offerwallShowing_ = false;
    Post([this] { onOfferwallClosed.Invoke(); });
    Post([this] { onOfferwallAvailable.Invoke(true); });
}

void LocalMediationService::Pump(float unscaledDt) {
    if (!paused_) {
        // Initialisation last: a load it starts begins counting on the next pump.
        const float dt = std::max(0.0f, unscaledDt);
        AdvanceRewarded(dt);
        AdvanceBanner(dt);
        AdvanceInit(dt);
    }
    // The queue is moved out before the loop because a listener may call back into the service and
    // Post, and growing the vector being walked would invalidate the loop. Delivery goes on while
    // paused; only the countdowns stop.
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& notification : batch) notification();
}

void LocalMediationService::AdvanceInit(float dt) {
    if (init_ != InitState::Running) return;
    // Time beyond the end is dropped, not passed on. With the default delay of 0.5 and pumps of
    // 0.2, the rest goes 0.3, 0.1, -0.1: the third pump completes, and a remembered video load
    // starts with its full load time.
    initLeft_ -= dt;
    if (initLeft_ > 0.0f) return;
    init_ = InitState::Done;
    Post([this] { onInitializationCompleted.Invoke(); });
    if (config_.offerwallAvailable) Post([this] { onOfferwallAvailable.Invoke(true); });
    if (loadRequested_) {
        loadRequested_ = false;
        video_.Load();
    }
}

void LocalMediationService::AdvanceRewarded(float dt) {
    switch (video_.Advance(dt)) {
        case LocalRewardedVideo::Step::Loaded:
            Post([this, info = RewardedInfo()] { onRewardedAvailable.Invoke(info); });
            break;
        case LocalRewardedVideo::Step::LoadFailed:
            // The video stays in Loading and retries by itself, so listeners need not ask for
            // another load.
            Post([this] { onRewardedLoadFailed.Invoke(AdError{kErrorNoFill, "No fill"}); });
            break;
        // Advance() has already set the video to Idle, as FinishVideo needs.
        case LocalRewardedVideo::Step::Completed: FinishVideo(true); break;
        case LocalRewardedVideo::Step::None: break;
    }
}

void LocalMediationService::AdvanceBanner(float dt) {
    if (banner_ != BannerState::Loading) return;
    bannerLeft_ -= dt;
    if (bannerLeft_ > 0.0f) return;
    banner_ = BannerState::Shown;
    const ImpressionData impression{config_.networkName, kBannerInstance, kBannerUnit, config_.bannerRevenue};
    Post([this, info = BannerInfo()] { onBannerLoaded.Invoke(info); });
    Post([this, impression] { onImpressionSuccess.Invoke(impression); });
}

AdInfo LocalMediationService::RewardedInfo() const { return {config_.networkName, kRewardedInstance, kRewardedUnit}; }

AdInfo LocalMediationService::BannerInfo() const { return {config_.networkName, kBannerInstance, kBannerUnit}; }

Placement LocalMediationService::RewardedPlacement() const { return {"DefaultRewardedVideo", "reward", 1}; }

}  // namespace gr
