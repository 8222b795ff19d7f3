/*
 * Checks how SceneWiring turns a set of given services into a scene that can run. The fixture owns
 * the store and both analytics recorders, and its Required() hands out pointers to them. One test
 * drops each required service in turn and expects a logged refusal with the scene left bare. The
 * other wires a full set, looks each service up in the scene by type, then loads and runs the game
 * scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/lib/SceneWiring.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/MemoryKeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "services/AppServicesPlatform.h"
#include "services/AttributionService.h"
#include "services/RecordingAppAnalytics.h"
#include "services/local/LocalMediationService.h"
#include "support/RecordingLevelAnalytics.h"

using namespace gr;

namespace {

// GoogleTest builds a new fixture for each test, so store contents and recorded reports don't
// carry over. The wirings and scenes are locals of the test bodies, so they are destroyed before
// the members they point to.
class SceneWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        Scene::ResetClassState();
        RegisterEngineComponents();
        RegisterUiComponents();
        RegisterGameComponents();
        log = std::make_shared<CaptureLogSink>();
        Log::AddSink(log);
    }
    void TearDown() override { Log::RemoveSink(log); }

    // Returns a new struct on each call, so a case can null one pointer without changing what the
    // next case starts from. The pointers lead to fixture members, which is what lets a test
    // compare addresses afterwards.
    SceneServices Required() {
        SceneServices s;
        s.store = &store;
        s.levelAnalytics = &levelAnalytics;
        s.appAnalytics = &appAnalytics;
        return s;
    }

    std::shared_ptr<CaptureLogSink> log;
    TemplateLibrary templates{GR_CONTENT_DIR};
    MemoryKeyValueStore store;
    RecordingLevelAnalytics levelAnalytics;
    RecordingAppAnalytics appAnalytics;
};

TEST_F(SceneWiringTest, AMissingRequiredServiceIsAnErrorAndNothingIsWired) {
    struct Case {
        const char* missing;
        void (*drop)(SceneServices&);
    };
    const Case cases[] = {
        {"KeyValueStore", [](SceneServices& s) { s.store = nullptr; }},
        {"LevelAnalytics", [](SceneServices& s) { s.levelAnalytics = nullptr; }},
        {"AppAnalytics", [](SceneServices& s) { s.appAnalytics = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // The sink is shared by the three cases; problems left from the previous one would break
        // the count of exactly one below.
        log->Clear();
        SceneServices services = Required();
        c.drop(services);
        SceneWiring wiring(services);
        EXPECT_EQ(wiring.Missing(), std::vector<std::string>{c.missing});
        Scene scene(&templates);
        EXPECT_FALSE(wiring.Wire(scene));
        EXPECT_FALSE(wiring.IsWired());
        // ASSERT, because the next line indexes the first problem. A failure here ends the whole
        // test, including the cases still to come.
        ASSERT_EQ(log->Problems().size(), 1u);
        EXPECT_NE(log->Problems()[0].find(c.missing), std::string::npos) << log->Problems()[0];
        // Wiring is all or nothing: with two of the three services present, not even the systems
        // unrelated to the missing one may be added.
        EXPECT_EQ(scene.Get<PhysicsSystem>(), nullptr);
        EXPECT_EQ(scene.Get<Input>(), nullptr);
        EXPECT_EQ(scene.Get<UiSystem>(), nullptr);
    }
    // With nothing given, all three names are expected in this order, since vector equality
    // depends on order. The extra parentheses keep the macro from splitting the braced list at its
    // commas.
    SceneWiring none{SceneServices{}};
    EXPECT_EQ(none.Missing(), (std::vector<std::string>{"KeyValueStore", "LevelAnalytics", "AppAnalytics"}));
}

// With only the required services given, every service the game looks up is there, the given
// ones as given, and the game scene loads and reports its level to the analytics given.
TEST_F(SceneWiringTest, TheRequiredServicesAreEnoughToPlayTheGameScene) {
    SceneWiring wiring(Required());
    Scene scene(&templates);
    ASSERT_TRUE(wiring.Wire(scene));
    // Comparing addresses proves that the scene holds the very objects passed in, not copies or
    // defaults.
    EXPECT_EQ(scene.Get<KeyValueStore>(), &store);
    EXPECT_EQ(scene.Get<LevelAnalytics>(), &levelAnalytics);
    EXPECT_EQ(scene.Get<AppAnalytics>(), &appAnalytics);
    EXPECT_EQ(scene.Get<Input>(), &wiring.GetInput());
    EXPECT_EQ(scene.Get<PhysicsSystem>(), &wiring.Physics());
    EXPECT_EQ(scene.Get<RenderSystem>(), &wiring.Render());
    EXPECT_EQ(scene.Get<Renderer>(), &wiring.GetRenderer());
    EXPECT_EQ(scene.Get<AudioBackend>(), &wiring.Audio());
    EXPECT_EQ(scene.Get<ClipLibrary>(), &wiring.Clips());
    EXPECT_EQ(scene.Get<UiSystem>(), wiring.Ui());
    // One mediation object must be found under both its concrete type and its interface, so both
    // lookups give the same address.
    EXPECT_EQ(scene.Get<LocalMediationService>(), &wiring.Mediation());
    EXPECT_EQ(scene.Get<MediationService>(), &wiring.Mediation());
    // These two were not passed in, so the test asks only that wiring supplied some
    // implementation.
    EXPECT_NE(scene.Get<AttributionService>(), nullptr);
    EXPECT_NE(scene.Get<AppServicesPlatform>(), nullptr);
    EXPECT_EQ(wiring.GetRenderer().SurfaceSize(), glm::ivec2(1920, 1080));
    EXPECT_FALSE(wiring.Wire(scene)) << "a second wiring would add every system twice";

    scene.SetSceneList({"scenes/game"});
    ASSERT_TRUE(scene.LoadSceneNow(0));
    // Five steps of 1/60 s, about 0.08 s of game time, are enough for the level start to be
    // reported.
    for (int i = 0; i < 5; ++i) scene.Frame(1.0f / 60.0f);
    EXPECT_FALSE(levelAnalytics.reports.empty()) << "the level start never reached the analytics given";
}

}  // namespace
