/*
 * Drives adverts through the scene's mediation service and passes the outcomes on to analytics,
 * attribution and the reward callback. The constructor takes the keys from the settings, Awake
 * subscribes to the notifications, Start initialises the service, and Update pumps it, which is
 * when notifications arrive. The one for completed initialisation connects attribution and loads
 * the first rewarded video. The service is looked up on each use, and without it the calls do
 * nothing beyond logging.
 */
#include "services/ADManager.h"

#include <fmt/format.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"
#include "services/AppAnalytics.h"
#include "services/ServiceSettings.h"

namespace gr {

Ref<ADManager> ADManager::Instance;
std::string ADManager::SDK_KEY;
bool ADManager::classSettingsRead = false;

namespace {

// One handler for every subscription, made on first use; it touches nothing but the log, so it
// needs no owner.
const std::function<void()>& SdkInitializedHandler() {
    static const std::function<void()> handler = [] { Log::Info("SDK Initialized"); };
    return handler;
}

}  // namespace

ADManager::ADManager() {
    const ServiceSettings& settings = ServiceSettings::Current();
    // The key belongs to the class, so only the first construction after a reset reads it, while
    // appKey below is read for every instance. Settings that change later do not reach SDK_KEY
    // until ResetClassState has run.
    if (!classSettingsRead) {
        SDK_KEY = settings.attributionKey;
        classSettingsRead = true;
    }
    appKey = settings.adAppKey;
}

void ADManager::ResetClassState() {
    SDK_KEY.clear();
    // Has to go with the clearing: with the flag still set, the next construction would leave the
    // key empty.
    classSettingsRead = false;
}

MediationService* ADManager::Mediation() const { return GetScene().Get<MediationService>(); }

void ADManager::Awake() {
    // An instance that loses to an earlier one stops here, so it does not add a second set of
    // handlers and a reward is not paid twice.
    if (!SingleInstance::KeepFirst(Instance, *this)) return;

    if (MediationService* mediation = Mediation()) SubscribeNotifications(*mediation);
    else Log::Warning("ADManager: no mediation service; no advert will be ready");
}

void ADManager::SubscribeNotifications(MediationService& m) {
    m.onInitializationCompleted.Subscribe(SdkInitializedHandler());

    // Every banner and rewarded-video notification is listened to; only the reward acts.
    auto none = [](const AdInfo&) {};
    m.onBannerLoaded.Subscribe(this, none);
    m.onBannerLoadFailed.Subscribe(this, [](const AdError&) {});
    m.onBannerClicked.Subscribe(this, none);
    m.onBannerScreenPresented.Subscribe(this, none);
    m.onBannerScreenDismissed.Subscribe(this, none);
    m.onBannerLeftApplication.Subscribe(this, none);

    m.onRewardedOpened.Subscribe(this, none);
    m.onRewardedClosed.Subscribe(this, none);
    m.onRewardedAvailable.Subscribe(this, none);
    m.onRewardedUnavailable.Subscribe(this, [] {});
    m.onRewardedShowFailed.Subscribe(this, [](const AdError&, const AdInfo&) {});
    m.onRewardedRewarded.Subscribe(this, &ADManager::RewardedVideoOnAdRewardedEvent);
    m.onRewardedClicked.Subscribe(this, [](const Placement&, const AdInfo&) {});
}

void ADManager::Start() {
    MediationService* mediation = Mediation();
    if (!mediation) return;
    // Subscribed before Init, so the handlers are in place when the first notifications are
    // pumped.
    mediation->onImpressionSuccess.Subscribe(this, &ADManager::ImpressionSuccessEvent);
    // After the logging handler subscribed at creation, so readiness logs first, then starts.
    mediation->onInitializationCompleted.Subscribe(this, &ADManager::OnInitializationCompleted);
    mediation->ValidateIntegration();
    mediation->Init(appKey);
}

void ADManager::Update() {
    if (MediationService* mediation = Mediation()) mediation->Pump(GetScene().GetTime().unscaledDeltaTime);
}

void ADManager::OnInitializationCompleted() {
    // Goes first because it fills the handle tested next. Without an attribution service the
    // handle stays empty and the impression subscription is skipped, but the rewarded video is
    // still loaded.
    AttributionConnect();
    if (InstanceBaseAttribution)
        if (MediationService* mediation = Mediation()) InstanceBaseAttribution->SubscribeToMediationImpressions(*mediation);
    LoadRewarded();
}

void ADManager::OnApplicationPause(bool paused) {
    if (MediationService* mediation = Mediation()) mediation->OnApplicationPause(paused);
    if (!paused) AttributionConnect();
}

void ADManager::AttributionConnect() {
    AttributionService* attribution = GetScene().Get<AttributionService>();
    if (!attribution) return;
    // The handle is kept in the member, not in a local, because OnInitializationCompleted uses it
    // for the impression subscription after this returns.
    InstanceBaseAttribution = attribution->GetInstance(SDK_KEY);
    InstanceBaseAttribution->SetAppStoreType(AppStoreType::GooglePlay);
    InstanceBaseAttribution->Connect(std::nullopt);
}

void ADManager::ImpressionSuccessEvent(const std::optional<ImpressionData>& impression) {
    // The notification can come without data; such an impression is not reported.
    if (!impression) return;
    AppAnalytics* analytics = GetScene().Get<AppAnalytics>();
    if (!analytics) return;
    // Revenue as the shortest text that reads back as the same double ("0.0125", "1e-05").
    const std::string value = impression->revenue ? fmt::format("{}", *impression->revenue) : std::string();
    // The analytics service keeps this order. An impression without revenue still sends "value",
    // as empty text.
    const std::vector<AnalyticsParameter> parameters{
        {"ad_platform", kAdPlatform},
        {"ad_source", impression->adNetwork},
        {"ad_unit_name", impression->instanceName},
        {"ad_format", impression->adUnit},
        {"currency", "USD"},
        {"value", value},
    };
    analytics->LogEvent("ad_impression", parameters);
}

void ADManager::ShowRewarded(RewardCallback callback) {
    MediationService* mediation = Mediation();
    // A refused request returns before the callback is stored: the new callback is dropped and the
    // one from the last shown video stays.
    if (!mediation || !mediation->IsRewardedVideoAvailable()) {
        Log::Info("Not ready yet!");
        return;
    }
    Log::Info("Show rewarded");
    // Storing the callback after this call is in time, because the service raises notifications
    // only from Pump and not from inside its calls. The reward therefore comes in a later Update,
    // when the new callback is already set.
    mediation->ShowRewardedVideo();
    rewardCallback = std::move(callback);
}

void ADManager::RewardedVideoOnAdRewardedEvent(const Placement&, const AdInfo&) {
    Log::Info("Should be rewarded");
    // Kept after the call: the next successful ShowRewarded replaces it.
    if (rewardCallback) rewardCallback.Invoke();
}

void ADManager::LoadRewarded() {
    if (MediationService* mediation = Mediation()) mediation->LoadRewardedVideo();
}

void ADManager::LoadBanner() {
    if (MediationService* mediation = Mediation()) mediation->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
}

void ADManager::DestroyBanner() {
    if (MediationService* mediation = Mediation()) mediation->DestroyBanner();
}

void ADManager::ShowOfferwall() {
    MediationService* mediation = Mediation();
    // A missing service and an offerwall that is not available end in the same log line.
    if (mediation && mediation->IsOfferwallAvailable()) mediation->ShowOfferwall();
    else Log::Info("Not ready yet!");
}

}  // namespace gr
