/*
 * Connects the game's services and frame systems to a scene. The constructor fills gaps in the
 * given services with local or null versions and makes the systems, apart from the UI; Wire then
 * checks the services that have no default, provides everything to the scene and adds the systems
 * to it. Services that were given stay owned by the caller and must outlive this object.
 */
#include "app/lib/SceneWiring.h"

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/core/store/SqliteEventLog.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "services/AppAnalytics.h"
#include "services/LevelAnalytics.h"
#include "services/ServiceSettings.h"
#include "services/local/LocalAppServicesPlatform.h"
#include "services/local/LocalAttributionService.h"
#include "services/local/LocalMediationService.h"

namespace gr {
namespace {

// Checkpoints the store's journal at every scene load, where a short stall is invisible, and
// retries every frame the writes that a lock held by another process kept from being committed.
class StoreUpkeepSystem : public SceneSystem {
public:
    // The event log may be null, the store may not. Neither is owned, so both must outlive this
    // system.
    StoreUpkeepSystem(KeyValueStore& store, SqliteEventLog* events) : store_(store), events_(events) {}
    void SceneUnloaded(Scene&) override { store_.Checkpoint(); }
    void LateUpdate(Scene&) override {
        store_.Flush();
        if (events_) events_->Flush();
    }

private:
    KeyValueStore& store_;
    SqliteEventLog* events_;
};

// Returns the given object, or makes one and keeps it in own. Since make runs only when nothing
// was given, own stays empty for a caller's object and this class never deletes it.
template <typename T, typename Make>
T* GivenOr(T* given, std::unique_ptr<T>& own, Make make) {
    if (given) return given;
    own = make();
    return own.get();
}

}  // namespace

SceneWiring::SceneWiring(SceneServices services) : given_(services) { MakeDefaults(); }

// The scene was handed bare pointers to these systems, so it must be destroyed first, as GameHost
// does. Services made here are members too and outlast the resets below, because members are
// destroyed after the destructor's body.
SceneWiring::~SceneWiring() {
    // Reverse of the order they were made in; spelled out because the UI must leave the input
    // before the input goes.
    ui_.reset();
    // The overlay set in AddSystems still holds a pointer to the UI that is now gone, so no frame
    // may be drawn between that step and this one.
    render_.reset();
    physics_.reset();
    audioSystem_.reset();
    storeUpkeep_.reset();
    inputSystem_.reset();
    input_.reset();
}

void SceneWiring::MakeDefaults() {
    renderer_ = GivenOr(given_.renderer, ownRenderer_, [] { return std::make_unique<NullRenderer>(glm::ivec2(1920, 1080)); });
    audio_ = GivenOr(given_.audio, ownAudio_, [] { return std::make_unique<NullAudioBackend>(); });
    clips_ = GivenOr(given_.clips, ownClips_, [] { return std::make_unique<ClipLibrary>(); });
    mediation_ = GivenOr(given_.mediation, ownMediation_, [] { return std::make_unique<LocalMediationService>(); });
    attribution_ = GivenOr(given_.attribution, ownAttribution_,
                           [this] { return std::make_unique<LocalAttributionService>(given_.events); });
    platform_ = GivenOr(given_.platform, ownPlatform_, [] {
        // The settings are read while the wiring is constructed, so they must be set before that.
        // A status that does not parse counts as Available.
        const auto status = ParseDependencyStatus(ServiceSettings::Current().dependencyStatus);
        return std::make_unique<LocalAppServicesPlatform>(status.value_or(DependencyStatus::Available));
    });
    input_ = std::make_unique<Input>();
    inputSystem_ = std::make_unique<InputSystem>(*input_);
    // Without a store there is no upkeep system; construction still succeeds, and Wire is what
    // turns such a wiring down.
    if (given_.store) storeUpkeep_ = std::make_unique<StoreUpkeepSystem>(*given_.store, given_.events);
    audioSystem_ = std::make_unique<AudioSystem>(*audio_);
    physics_ = std::make_unique<PhysicsSystem>();
    render_ = std::make_unique<RenderSystem>(*renderer_);
}

// Names the services that MakeDefaults has no default for. All gaps are collected, so one log line
// shows them together: with only a store given, the list is LevelAnalytics and AppAnalytics.
std::vector<std::string> SceneWiring::Missing() const {
    std::vector<std::string> missing;
    if (!given_.store) missing.emplace_back("KeyValueStore");
    if (!given_.levelAnalytics) missing.emplace_back("LevelAnalytics");
    if (!given_.appAnalytics) missing.emplace_back("AppAnalytics");
    return missing;
}

bool SceneWiring::Wire(Scene& scene) {
    // Both checks come before the scene is touched, so a refused call leaves it as it was.
    if (IsWired()) {
        Log::Error("SceneWiring: a scene is already wired");
        return false;
    }
    if (const auto missing = Missing(); !missing.empty()) {
        Log::Error("SceneWiring: required service(s) not given: {}", fmt::join(missing, ", "));
        return false;
    }
    ProvideServices(scene);
    AddSystems(scene);
    return true;
}

void SceneWiring::ProvideServices(Scene& scene) {
    scene.Provide<KeyValueStore>(given_.store);
    // The event log is optional and not part of Missing, so it is provided only when there is one.
    if (given_.events) scene.Provide<SqliteEventLog>(given_.events);
    scene.Provide<LevelAnalytics>(given_.levelAnalytics);
    scene.Provide<AppAnalytics>(given_.appAnalytics);
    scene.Provide<MediationService>(mediation_);
    scene.Provide<LocalMediationService>(mediation_);  // the screens draw its video overlay
    scene.Provide<AttributionService>(attribution_);
    scene.Provide<AppServicesPlatform>(platform_);
    scene.Provide<Input>(input_.get());
    scene.Provide<AudioBackend>(audio_);
    scene.Provide<ClipLibrary>(clips_);
    scene.Provide<PhysicsSystem>(physics_.get());
    scene.Provide<RenderSystem>(render_.get());
    scene.Provide<Renderer>(renderer_);
}

void SceneWiring::AddSystems(Scene& scene) {
    // After Input is provided: the UI hooks itself to it (and provides itself).
    ui_ = std::make_unique<UiSystem>(scene);
    // Gives the new UI its size at once, without waiting for the host's first frame.
    FitUiToSurface();
    // The UI is captured as a bare pointer, which stays good until the destructor resets ui_.
    render_->overlay = [ui = ui_.get()](FrameDesc& frame) { ui->Emit(frame); };
    scene.AddSystem(inputSystem_.get());
    scene.AddSystem(ui_.get());
    if (storeUpkeep_) scene.AddSystem(storeUpkeep_.get());
    scene.AddSystem(audioSystem_.get());
    scene.AddSystem(physics_.get());
    scene.AddSystem(render_.get());
}

void SceneWiring::FitUiToSurface() {
    // Does nothing until Wire has made the UI. The size is read from the renderer on each call, so
    // a changed surface is picked up the next time.
    if (ui_) ui_->SetScreenSize(glm::vec2(renderer_->SurfaceSize()));
}

}  // namespace gr
