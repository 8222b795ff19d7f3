#pragma once
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace gr {

// What the mediation service tells about one advert it served.
struct AdInfo {
    std::string adNetwork;
    std::string instanceName;
    std::string adUnit;  // "rewarded_video", "banner", ...
};

// One impression (an advert seen by the player), with its revenue when the network reported one.
struct ImpressionData {
    std::string adNetwork;
    std::string instanceName;
    std::string adUnit;
    std::optional<double> revenue;  // US dollars
};

// The reward a rewarded-video placement is configured with.
struct Placement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
};

struct AdError {
    int code = 0;
    std::string description;
};

enum class BannerSize { Banner, Large, Rectangle };
enum class BannerPosition { Top, Bottom };

// The outside advertising mediation service: rewarded videos, banners and an offerwall.
//
// Every notification is raised on the main thread from Pump(), never from inside one of the
// calls below, so a handler may call back into the service freely. Pump must be called once per
// frame with unscaled frame time: the game may stop its clock while a video plays.
class MediationService {
public:
    virtual ~MediationService() = default;

    virtual void Init(const std::string& appKey) = 0;
    // A diagnostic; the service reports its findings in the log itself.
    virtual void ValidateIntegration() = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DestroyBanner() = 0;
    virtual bool IsOfferwallAvailable() const = 0;
    virtual void ShowOfferwall() = 0;
    virtual void Pump(float unscaledDt) = 0;

    Event<> onInitializationCompleted;
    // Empty when the network sent no impression data.
    Event<const std::optional<ImpressionData>&> onImpressionSuccess;

    Event<const AdInfo&> onBannerLoaded;
    Event<const AdError&> onBannerLoadFailed;
    Event<const AdInfo&> onBannerClicked;
    Event<const AdInfo&> onBannerScreenPresented;
    Event<const AdInfo&> onBannerScreenDismissed;
    Event<const AdInfo&> onBannerLeftApplication;

    Event<const AdInfo&> onRewardedOpened;
    Event<const AdInfo&> onRewardedClosed;
    Event<const AdInfo&> onRewardedAvailable;
    Event<> onRewardedUnavailable;
    Event<const AdError&> onRewardedLoadFailed;
    Event<const AdError&, const AdInfo&> onRewardedShowFailed;
    Event<const Placement&, const AdInfo&> onRewardedRewarded;
    Event<const Placement&, const AdInfo&> onRewardedClicked;

    Event<> onOfferwallOpened;
    Event<> onOfferwallClosed;
    Event<const AdError&> onOfferwallShowFailed;
    Event<bool> onOfferwallAvailable;
};

}  // namespace gr
