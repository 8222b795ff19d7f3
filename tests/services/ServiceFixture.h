#pragma once
// A headless scene with in-memory templates and the outside services of the advertising facade:
// a recording mediation service, a recording app-services analytics service and the local
// attribution service (which records what it is asked). Tests that need the real mediation
// behaviour provide `local` instead of `fake`.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "services/ADManager.h"
#include "services/AppAnalytics.h"
#include "services/AttributionService.h"
#include "services/MediationService.h"
#include "services/ServiceComponents.h"
#include "services/ServiceSettings.h"
#include "services/local/LocalAttributionService.h"
#include "services/local/LocalMediationService.h"
#include "services/RecordingAppAnalytics.h"
#include "services/RecordingMediationService.h"

namespace gr {

// Asks for a rewarded video and counts the rewards it is granted. The count is class-wide so a
// reward delivered to a destroyed asker is still seen (and, under a sanitizer, reported).
class RewardAsker : public Component {
public:
    static int rewardsGranted;
    int mine = 0;

    void Ask() { ADManager::Instance->ShowRewarded(this, &RewardAsker::Reward); }
    void Reward() {
        ++mine;
        ++rewardsGranted;
    }
};

class ServiceFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr const char* kAppKey = "0a1b2c3d4";
    static constexpr const char* kAttributionKey = "T3STK3Y0000000000000000000000042";
    static constexpr const char* kScene = "scenes/ads";

    void SetUp() override {
        Scene::ResetClassState();
        RegisterServiceComponents();
        ComponentRegistry::Register<RewardAsker>("RewardAsker");
        RewardAsker::rewardsGranted = 0;
        ServiceSettings settings;
        settings.adAppKey = kAppKey;
        settings.attributionKey = kAttributionKey;
        ServiceSettings::SetCurrent(settings);
        scene.Provide<MediationService>(&fake);
        scene.Provide<AppAnalytics>(&analytics);
        scene.Provide<AttributionService>(&attribution);
        // One level scene: the facade and a shop that asks for videos.
        templates.Add(kScene, *ParseJson(R"({"objects":[
            {"name":"Ads","components":[{"type":"ADManager"}]},
            {"name":"Shop","components":[{"type":"RewardAsker"}]}]})"));
        scene.SetSceneList({kScene});
    }

    void TearDown() override { ServiceSettings::ResetCurrent(); }

    void UseLocalMediation() { scene.Provide<MediationService>(&local); }

    bool LoadAdsScene() { return scene.LoadSceneNow(0); }

    void RunFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) scene.Frame(dt);
    }

    // Runs frames until `done` holds, at most `limit` frames; false when it never did.
    template <typename F>
    bool RunUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            scene.Frame(kFrame);
        }
        return done();
    }

    RewardAsker* Asker() const {
        Object* shop = scene.Find("Shop");
        return shop ? shop->GetComponent<RewardAsker>() : nullptr;
    }

    // Services first: the scene is torn down before them.
    ScopedLogCapture log;
    RecordingMediationService fake;
    LocalMediationService local;
    RecordingAppAnalytics analytics;
    LocalAttributionService attribution;
    TemplateLibrary templates{"/nonexistent-content"};
    Scene scene{&templates};
};

}  // namespace gr
