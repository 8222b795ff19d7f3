#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "services/MediationService.h"
#include "services/local/LocalRewardedVideo.h"

namespace gr {

struct LocalMediationConfig {
    float initDelay = 0.5f;
    LocalRewardedVideo::Timing rewarded;
    float bannerLoadTime = 0.5f;
    bool offerwallAvailable = true;
    std::string networkName = "local";
    std::optional<double> rewardedRevenue = 0.0125;
    std::optional<double> bannerRevenue = 0.0004;
};

// A mediation service that runs on the device: it initialises after a short delay, loads one
// rewarded video at a time (again after every show), plays it as an in-game overlay that the
// screens draw from the state below, and keeps a banner and an offerwall as plain state.
//
// Calls only change state and queue notifications; Pump() advances the clocks by unscaled frame
// time and then raises what was queued, on the caller's (main) thread. A notification queued
// while Pump raises others goes out on the next Pump. While the app is paused the clocks stand.
class LocalMediationService : public MediationService {
public:
    static constexpr int kErrorNotInitialised = 1;
    static constexpr int kErrorNoFill = 2;
    static constexpr int kErrorNothingLoaded = 3;
    static constexpr const char* kRewardedInstance = "local-rewarded";
    static constexpr const char* kBannerInstance = "local-banner";
    static constexpr const char* kRewardedUnit = "rewarded_video";
    static constexpr const char* kBannerUnit = "banner";

    explicit LocalMediationService(LocalMediationConfig config = {});

    void Init(const std::string& appKey) override;
    void ValidateIntegration() override;
    void OnApplicationPause(bool paused) override;
    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DestroyBanner() override;
    bool IsOfferwallAvailable() const override;
    void ShowOfferwall() override;
    void Pump(float unscaledDt) override;

    // The rewarded-video overlay, for the screen that draws it and for automation.
    bool IsShowing() const { return video_.IsShowing(); }
    float SecondsLeft() const { return video_.SecondsLeft(); }
    bool CanSkip() const { return video_.CanSkip(); }
    float SecondsUntilSkippable() const { return video_.SecondsUntilSkippable(); }
    float Progress() const { return video_.Progress(); }
    // Ends the video early, without the reward. False when it cannot be skipped yet.
    bool Skip();
    // A tap on the playing video.
    void ClickAd();
    // Raised from Pump when the overlay goes away: true when the video played to its end.
    Event<bool> onOverlayClosed;

    const LocalRewardedVideo& RewardedVideo() const { return video_; }
    void FailNextRewardedLoads(int count) { video_.FailNextLoads(count); }

    bool IsInitialised() const { return init_ == InitState::Done; }
    bool IsPaused() const { return paused_; }
    bool IsBannerShowing() const { return banner_ == BannerState::Shown; }
    BannerSize CurrentBannerSize() const { return bannerSize_; }
    BannerPosition CurrentBannerPosition() const { return bannerPosition_; }
    void ClickBanner();
    bool IsOfferwallShowing() const { return offerwallShowing_; }
    void CloseOfferwall();
    size_t PendingNotifications() const { return queue_.size(); }

private:
    enum class InitState { NotStarted, Running, Done };
    enum class BannerState { None, Loading, Shown };

    void Post(std::function<void()> notification);
    void AdvanceInit(float dt);
    void AdvanceRewarded(float dt);
    void AdvanceBanner(float dt);
    void FinishVideo(bool completed);
    AdInfo RewardedInfo() const;
    AdInfo BannerInfo() const;
    Placement RewardedPlacement() const;

    LocalMediationConfig config_;
    LocalRewardedVideo video_;
    std::vector<std::function<void()>> queue_;
    InitState init_ = InitState::NotStarted;
    float initLeft_ = 0.0f;
    bool loadRequested_ = false;
    bool paused_ = false;
    BannerState banner_ = BannerState::None;
    float bannerLeft_ = 0.0f;
    BannerSize bannerSize_ = BannerSize::Banner;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    bool offerwallShowing_ = false;
};

}  // namespace gr
