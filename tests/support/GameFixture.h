#pragma once
// Headless scene fixture for game tests, wired as the game wires its scene (SceneWiring), with
// the content folder's templates, the in-memory store, recording level and app analytics, an
// empty clip library (tests add the clips they need; the content's take a while to synthesise),
// the null audio backend, the local outside services, input, a real physics world and the null
// renderer (1920 × 1080). Header-only on purpose: the support folder's sources are linked into
// every test program, the engine's too, and those do not link the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lib/SceneWiring.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/MemoryKeyValueStore.h"
#include "engine/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "services/RecordingAppAnalytics.h"
#include "services/ServiceSettings.h"
#include "services/local/LocalAppServicesPlatform.h"
#include "services/local/LocalAttributionService.h"
#include "services/local/LocalMediationService.h"
#include "support/RecordingLevelAnalytics.h"

namespace gr {

class GameFixture : public ::testing::Test {
protected:
    static constexpr const char* kGameScene = "scenes/game";
    static constexpr float kFrameTime = 1.0f / 60.0f;

    void SetUp() override {
        Scene::ResetClassState();
        AudioListener::Reset();
        // As the program does at start-up, so no test sees the settings being read mid-scene.
        ServiceSettings::SetCurrent(ServiceSettings::Load(ServiceSettings::DefaultPath(GR_CONTENT_DIR)));
        RegisterEngineComponents();
        RegisterUiComponents();
        RegisterGameComponents();
        ASSERT_TRUE(wiring.Wire(scene));
        ui = wiring.Ui();
        scene.SetSceneList({kGameScene});
    }

    void TearDown() override { AudioListener::Reset(); }

    // Builds the game scene now, as the program does at start-up.
    bool LoadGameScene() { return scene.LoadSceneNow(0); }

    void RunFrames(int frames, float dt = kFrameTime) {
        for (int i = 0; i < frames; ++i) scene.Frame(dt);
    }

    // Reloads the active scene the way the game does (pending load, taken at the end of a frame)
    // and runs one more frame so the new scene's first-frame hooks have run.
    void ReloadAndSettle() {
        scene.LoadScene(scene.ActiveSceneIndex());
        RunFrames(2);
    }

    // A root object with one component, built outside any template.
    template <typename T>
    T* MakeComponent(const std::string& name = "Object", Object* parent = nullptr) {
        return scene.CreateObject(name, parent)->AddComponent<T>();
    }

    // Builds a template given as JSON text (registered under `path`) into the scene.
    Object* InstantiateJson(const std::string& path, const std::string& json, Object* parent = nullptr) {
        auto parsed = ParseJson(json);
        EXPECT_TRUE(parsed.has_value()) << "bad JSON for " << path;
        if (!parsed) return nullptr;
        return scene.Instantiate(*templates.Add(path, *parsed), parent);
    }

    SceneServices Services() {
        SceneServices s;
        s.store = &store;
        s.levelAnalytics = &analytics;
        s.appAnalytics = &appAnalytics;
        s.renderer = &renderer;
        s.audio = &audio;
        s.clips = &clips;
        s.mediation = &mediation;
        s.attribution = &attribution;
        s.platform = &platform;
        return s;
    }

    // Services first, then the wiring and its systems: the scene is torn down before them.
    TemplateLibrary templates{GR_CONTENT_DIR};
    MemoryKeyValueStore store;
    RecordingLevelAnalytics analytics;
    RecordingAppAnalytics appAnalytics;
    ClipLibrary clips;
    NullAudioBackend audio;
    LocalMediationService mediation;
    LocalAttributionService attribution;
    LocalAppServicesPlatform platform;
    NullRenderer renderer{{1920, 1080}};
    SceneWiring wiring{Services()};
    Input& input = wiring.GetInput();
    PhysicsSystem& physics = wiring.Physics();
    RenderSystem& render = wiring.Render();
    Scene scene{&templates};
    UiSystem* ui = nullptr;  // the wiring's, made when it wires the scene
};

}  // namespace gr
