/*
 * Stands in for a mediation service in facade tests by turning requests into text entries and
 * doing nothing else. Tests set the availability flags themselves and raise notifications
 * directly, so no clock or queue is involved. Entries also go to the log, where their order
 * relative to other messages can be checked.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/MediationService.h"

namespace gr {

// A mediation service that records every call (and logs it, so tests can see the order of
// calls among the facade's own log lines). Notifications are raised by the test itself.
class RecordingMediationService : public MediationService {
public:
    std::vector<std::string> calls;
    std::string initKey;
    // Plain test input: loading or showing a video does not change it.
    bool rewardedAvailable = false;
    bool offerwallAvailable = false;
    // Pump adds to this sum instead of recording a call, which keeps per-frame steps out of the
    // list.
    float pumpedTime = 0.0f;

    void Init(const std::string& appKey) override {
        initKey = appKey;
        Record("Init");
    }
    void ValidateIntegration() override { Record("ValidateIntegration"); }
    void OnApplicationPause(bool paused) override { Record(paused ? "Pause true" : "Pause false"); }
    void LoadRewardedVideo() override { Record("LoadRewardedVideo"); }
    bool IsRewardedVideoAvailable() const override { return rewardedAvailable; }
    void ShowRewardedVideo() override { Record("ShowRewardedVideo"); }
    void LoadBanner(BannerSize size, BannerPosition position) override {
        Record(std::string("LoadBanner ") + (size == BannerSize::Banner ? "Banner" : "other") + " " +
               (position == BannerPosition::Bottom ? "Bottom" : "Top"));
    }
    void DestroyBanner() override { Record("DestroyBanner"); }
    bool IsOfferwallAvailable() const override { return offerwallAvailable; }
    void ShowOfferwall() override { Record("ShowOfferwall"); }
    void Pump(float unscaledDt) override { pumpedTime += unscaledDt; }

    // Matches whole entries, arguments included: "Pause true" is counted, "Pause" alone is not.
    int CountOf(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

    // Handlers run before this returns, unlike those of a service that queues its notifications.
    void Reward() { onRewardedRewarded.Invoke(Placement{"DefaultRewardedVideo", "reward", 1}, AdInfo{}); }

private:
    void Record(const std::string& call) {
        calls.push_back(call);
        Log::Info("mediation call: {}", call);
    }
};

}  // namespace gr
