#pragma once
// The game scene with its screens, plus the local mediation service (quick timings) so the
// reward buttons can be played through their videos, and helpers to read what the player sees.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "services/local/LocalMediationService.h"
#include "support/GameFixture.h"
#include "ui/DefeatScreen.h"
#include "ui/GameScreen.h"
#include "ui/InitialScreen.h"
#include "ui/UIManager.h"
#include "ui/VictoryScreen.h"

namespace gr {

inline LocalMediationConfig QuickMediation() {
    LocalMediationConfig config;
    config.initDelay = 0.1f;
    config.rewarded.loadTime = 0.2f;
    config.rewarded.length = 1.0f;
    config.rewarded.skippableAfter = 0.5f;
    return config;
}

class ScreensFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene.Provide<MediationService>(&mediation);
        scene.Provide<LocalMediationService>(&mediation);
    }

    // Loads the scene and runs its first frame: every screen's first-frame step has run.
    void Load() {
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        manager = UIManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(Build(), nullptr);
        ASSERT_NE(Drive(), nullptr);
        ASSERT_NE(Won(), nullptr);
        ASSERT_NE(Lost(), nullptr);
    }

    InitialScreen* Build() const { return UIManager::Instance->constructorScreen.Get(); }
    GameScreen* Drive() const { return UIManager::Instance->controllScreen.Get(); }
    VictoryScreen* Won() const { return UIManager::Instance->victoryScreen.Get(); }
    DefeatScreen* Lost() const { return UIManager::Instance->defeatScreen.Get(); }

    // Which screens are shown, in the order build, drive, victory, defeat.
    std::vector<bool> Shown() const {
        return {Build()->IsShown(), Drive()->IsShown(), Won()->IsShown(), Lost()->IsShown()};
    }

    static std::string TextOf(const Ref<Text>& label) { return label ? label->text : std::string("<none>"); }

    bool Click(const std::string& name) { return ui->ClickByPath(name); }

    // Runs frames until `done` holds, at most `seconds` of game time.
    bool RunUntil(const std::function<bool()>& done, float seconds = 5.0f) {
        for (float t = 0.0f; t < seconds; t += kFrameTime) {
            if (done()) return true;
            RunFrames(1);
        }
        return done();
    }

    // The victory screen follows the finish after the manager's delay.
    bool WaitForVictoryScreen() {
        return RunUntil([&] { return Won()->IsShown(); }, UIManager::Instance->victoryScreenDelay + 0.1f);
    }

    bool WaitForVideoReady() {
        return RunUntil([&] { return mediation.IsRewardedVideoAvailable(); });
    }

    // Plays the video that a click just asked for to its end and lets its reward arrive.
    bool PlayVideo() {
        if (!RunUntil([&] { return mediation.IsShowing(); }, 1.0f)) return false;
        return RunUntil([&] { return !mediation.IsShowing() && mediation.PendingNotifications() == 0; });
    }

    LocalMediationService mediation{QuickMediation()};
    UIManager* manager = nullptr;
};

}  // namespace gr
