#pragma once
// The game scene headless, wired as the game host wires it (SceneWiring: the SQLite store and
// event log in a fresh folder, the local analytics and outside services, null renderer at
// 1920 x 1080 and null sound, input, screen UI, physics), with the helpers the physics benchmarks
// share: a template from JSON text, the stored vehicle (the fullest by default), and the
// scene's own fixed step.
#include <string>
#include <vector>

#include <memory>

#include "app/lib/SceneWiring.h"
#include "engine/EngineComponents.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"
#include "services/local/LocalAppAnalytics.h"
#include "services/local/LocalLevelAnalytics.h"
#include "BenchSupport.h"
#include "Vehicles.h"
#include "vehicle/Construction.h"

namespace gr::bench {

class BenchGame {
public:
    static constexpr float kStep = 0.02f;
    static constexpr float kFrame = 1.0f / 60.0f;

    // `layout`: the stored vehicle the game builds at load, as a player's save holds it.
    explicit BenchGame(const std::string& layout = FullVehicleLayout()) {
        static const bool registered = [] {
            RegisterEngineComponents();
            RegisterUiComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        Scene::ResetClassState();
        if (!wiring.Wire(scene)) return;
        store.SetString("ConstructionData", layout);
        scene.SetSceneList({"scenes/game"});
        loaded = scene.LoadSceneNow(0);
        if (loaded) scene.Frame(kFrame);
    }

    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Builds JSON text as a template registered under `path`.
    Object* InstantiateJson(const std::string& path, const std::string& json) {
        auto parsed = ParseJson(json);
        return parsed ? scene.Instantiate(*templates.Add(path, *parsed)) : nullptr;
    }

    Object* Place(const std::string& templatePath, const glm::vec3& at) {
        const Template* t = templates.Get(templatePath);
        if (!t) return nullptr;
        Object* o = scene.Instantiate(*t);
        o->GetTransform().SetPosition(at);
        return o;
    }

    // The level's own track and objects out of the way, for a track of the benchmark's.
    void HideLevel() {
        if (Object* level = scene.Find("LevelManager")) level->SetActive(false);
    }

    int PartCount() const { return Construction::Instance ? int(Construction::Instance->GetParts().size()) : 0; }

    // One fixed step of the scene, as a frame runs it: FixedUpdate on every component that has
    // one (wheels, fans, the camera, ...), then the physics system's step (pose syncing, the
    // world, joint breaks, contacts, triggers, the kill plane). Not inlined, so that an
    // instruction count can be limited to it.
    [[gnu::noinline]] void Step() { scene.FixedStep(); }

    void Frame() { scene.Frame(kFrame); }

    // Bodies of the world that sleep now.
    int SleepingBodies() {
        int n = 0;
        for (Object* root : scene.Roots())
            for (RigidBody* rb : root->GetComponentsInChildren<RigidBody>())
                n += rb->HasBody() && physics.World().IsSleeping(rb->Handle());
        return n;
    }

    SceneServices Services() {
        SceneServices s;
        s.store = &store;
        s.events = &events;
        s.levelAnalytics = &levelAnalytics;
        s.appAnalytics = &appAnalytics;
        return s;
    }

    // Services first, then the wiring: the scene is torn down before them.
    TemplateLibrary templates{GR_CONTENT_DIR};
    BenchDir dataDir;
    std::shared_ptr<SqliteDatabase> db = OpenStoreDatabase(dataDir.Path());
    SqliteKeyValueStore store{db};
    SqliteEventLog events{db};
    LocalLevelAnalytics levelAnalytics{events};
    LocalAppAnalytics appAnalytics{events};
    SceneWiring wiring{Services()};
    Input& input = wiring.GetInput();
    PhysicsSystem& physics = wiring.Physics();
    Scene scene{&templates};
    bool loaded = false;
};

}  // namespace gr::bench
