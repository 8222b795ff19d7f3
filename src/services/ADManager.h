#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "services/AttributionService.h"
#include "services/MediationService.h"

namespace gr {

// The game's one facade to the advertising mediation service. The first facade of the run claims
// Instance and survives every scene load; one that a later load brings removes itself at
// creation. It starts the service, reports ad impressions to the app-services analytics
// service, shows rewarded videos for a reward callback, forwards pause and resume, and connects
// the attribution service once the mediation service is ready and on every resume.
//
// Services are scene services: MediationService, AppAnalytics, AttributionService. Without a
// mediation service no advert is ever ready. The facade pumps the mediation service every frame
// with unscaled time; nothing else may pump it.
class ADManager : public Component {
public:
    // The reward action: a parameterless callback, usually bound weakly to the component that
    // asked, so a reward that arrives after that component was destroyed (a scene reload while
    // the video played) calls nothing.
    class RewardCallback {
    public:
        RewardCallback() = default;
        // A null owner binds nothing: the callback must then not reach into scene things.
        RewardCallback(const Tracked* owner, std::function<void()> fn) { event_.Subscribe(owner, std::move(fn)); }
        template <typename C>
        RewardCallback(C* owner, void (C::*method)()) {
            event_.Subscribe(owner, method);
        }
        // Set, whether or not its owner is still alive.
        explicit operator bool() const { return event_.Count() > 0; }
        // Does nothing when empty or when the owner is gone.
        void Invoke() { event_.Invoke(); }

    private:
        Event<> event_;
    };

    // The mediation platform's name as the "ad_platform" parameter reports it.
    static constexpr const char* kAdPlatform = "gridrig_mediation";

    static Ref<ADManager> Instance;
    // The attribution service's key, read from the service settings when the class is first used.
    static std::string SDK_KEY;

    // The mediation service's app key, read from the service settings at construction.
    std::string appKey;
    // The handle of the most recent AttributionConnect(); empty until then.
    AttributionHandle InstanceBaseAttribution;
    // The reward action of the most recent rewarded video that was actually shown.
    RewardCallback rewardCallback;

    ADManager();

    // Single-instance rule, then the notification subscriptions.
    void Awake() override;
    // Starts the mediation service.
    void Start() override;
    // Pumps the mediation service's notifications, with unscaled time.
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void ShowRewarded(RewardCallback callback);
    void ShowRewarded(const Tracked* owner, std::function<void()> callback) {
        ShowRewarded(RewardCallback(owner, std::move(callback)));
    }
    template <typename C>
    void ShowRewarded(C* owner, void (C::*method)()) {
        ShowRewarded(RewardCallback(owner, method));
    }
    void LoadRewarded();
    void LoadBanner();
    void DestroyBanner();
    void ShowOfferwall();
    void AttributionConnect();

    void ImpressionSuccessEvent(const std::optional<ImpressionData>& impression);
    void RewardedVideoOnAdRewardedEvent(const Placement& placement, const AdInfo& info);

    // Program start: the key is read again on next use (Instance is reset with the
    // single-instance slots).
    static void ResetClassState();

private:
    void SubscribeNotifications(MediationService& mediation);
    void OnInitializationCompleted();
    MediationService* Mediation() const;

    static bool classSettingsRead;
};

}  // namespace gr
