#include "app/lib/GameHost.h"

#include <filesystem>

#include "engine/EngineComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"
#include "game/GameComponents.h"
#include "game/LevelManager.h"
#include "services/ServiceSettings.h"
#include "services/local/LocalAppAnalytics.h"
#include "services/local/LocalAppServicesPlatform.h"
#include "services/local/LocalAttributionService.h"
#include "services/local/LocalLevelAnalytics.h"
#include "services/local/LocalMediationService.h"

namespace gr {
namespace {

// Checkpoints the store's journal at every scene load, where a short stall is invisible, and
// retries every frame the writes a lock held by another process kept from being committed.
class StoreCheckpointSystem : public SceneSystem {
public:
    StoreCheckpointSystem(KeyValueStore& store, SqliteEventLog& events) : store_(store), events_(events) {}
    void SceneUnloaded(Scene&) override { store_.Checkpoint(); }
    void LateUpdate(Scene&) override {
        store_.Flush();
        events_.Flush();
    }

private:
    KeyValueStore& store_;
    SqliteEventLog& events_;
};

}  // namespace

GameHost::GameHost(HostOptions options)
    : options_(std::move(options)), templates_(options_.contentDir), scene_(std::make_unique<Scene>(&templates_)) {}

void GameHost::SetRenderer(std::unique_ptr<Renderer> renderer, std::shared_ptr<void> contextOwner) {
    renderer_.reset();  // a renderer being replaced still needs its own context
    contextOwner_ = std::move(contextOwner);
    renderer_ = std::move(renderer);
}

void GameHost::SetAudioBackend(std::unique_ptr<AudioBackend> backend) { audio_ = std::move(backend); }

GameHost::~GameHost() {
    scene_.reset();  // components may still write to the store or stop sounds while destroyed
    ui_.reset();     // before the input whose hook it removes
    systems_.clear();
    physics_.reset();
    render_.reset();
    renderer_.reset();      // GL objects are released with the context still current
    contextOwner_.reset();  // only now may the window and its context go
    clips_.reset();
    audio_.reset();
    input_.reset();
    services_.clear();
    events_.reset();
    store_.reset();
    db_.reset();  // the last user of the connection closes it, which also folds in the journal
    for (auto& s : sinks_) Log::RemoveSink(s);
    if (capture_) Log::RemoveSink(capture_);
}

void GameHost::InstallLogSinks() {
    capture_ = std::make_shared<CaptureLogSink>();
    capture_->maxLines = 2000;
    Log::AddSink(capture_);
    if (options_.logToStderr) sinks_.push_back(std::make_shared<StderrLogSink>());
    auto file = std::make_shared<FileLogSink>((std::filesystem::path(options_.dataDir) / "gridrig.log").string());
    if (file->IsOpen()) sinks_.push_back(file);
    for (auto& s : sinks_) Log::AddSink(s);
}

void GameHost::OpenStore() {
    db_ = OpenStoreDatabase(options_.dataDir);
    store_ = std::make_unique<SqliteKeyValueStore>(db_);
    events_ = std::make_unique<SqliteEventLog>(db_);
}

void GameHost::ProvideServices() {
    Scene& scene = *scene_;
    scene.Provide<KeyValueStore>(store_.get());
    scene.Provide<SqliteEventLog>(events_.get());
    auto analytics = std::make_shared<LocalLevelAnalytics>(*events_);
    scene.Provide<LevelAnalytics>(analytics.get());
    services_.push_back(analytics);
    auto appAnalytics = std::make_shared<LocalAppAnalytics>(*events_);
    scene.Provide<AppAnalytics>(appAnalytics.get());
    services_.push_back(appAnalytics);
    auto mediation = std::make_shared<LocalMediationService>();
    scene.Provide<MediationService>(mediation.get());
    scene.Provide<LocalMediationService>(mediation.get());  // the screens draw its video overlay
    services_.push_back(mediation);
    auto attribution = std::make_shared<LocalAttributionService>(events_.get());
    scene.Provide<AttributionService>(attribution.get());
    services_.push_back(attribution);
    auto platform = std::make_shared<LocalAppServicesPlatform>(
        ParseDependencyStatus(ServiceSettings::Current().dependencyStatus).value_or(DependencyStatus::Available));
    scene.Provide<AppServicesPlatform>(platform.get());
    services_.push_back(platform);

    input_ = std::make_unique<Input>();
    scene.Provide<Input>(input_.get());
    if (!audio_) audio_ = std::make_unique<NullAudioBackend>();
    scene.Provide<AudioBackend>(audio_.get());
    clips_ = std::make_unique<ClipLibrary>();
    clips_->LoadFolder((std::filesystem::path(options_.contentDir) / "audio").string(), CacheDir() + "/clips");
    scene.Provide<ClipLibrary>(clips_.get());
    physics_ = std::make_unique<PhysicsSystem>();
    scene.Provide<PhysicsSystem>(physics_.get());
    if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
    render_ = std::make_unique<RenderSystem>(*renderer_);
    scene.Provide<RenderSystem>(render_.get());
    scene.Provide<Renderer>(renderer_.get());

    // One font for the renderer and every text element; baking it takes a moment.
    auto font = Font::LoadFile(Font::DefaultPath(options_.contentDir), 48.0f, CacheDir());
    renderer_->SetFont(font);
    Text::SetSharedFont(font);

    // Systems run in this order within each phase: input first, then the screen UI, which must
    // see this frame's pointer; drawing last.
    systems_.push_back(std::make_unique<InputSystem>(*input_));
    ui_ = std::make_unique<UiSystem>(scene);
    ui_->SetSafeArea(options_.safeArea);
    render_->overlay = [this](FrameDesc& frame) { ui_->Emit(frame); };
    systems_.push_back(std::make_unique<StoreCheckpointSystem>(*store_, *events_));
    systems_.push_back(std::make_unique<AudioSystem>(*audio_));
    scene.AddSystem(systems_[0].get());
    scene.AddSystem(ui_.get());
    for (size_t i = 1; i < systems_.size(); ++i) scene.AddSystem(systems_[i].get());
    scene.AddSystem(physics_.get());
    scene.AddSystem(render_.get());
}

std::string GameHost::CacheDir() const {
    if (!options_.cacheDir.empty()) return options_.cacheDir;
    return (std::filesystem::path(options_.dataDir) / "cache").string();
}

bool GameHost::Start() {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    InstallLogSinks();
    OpenStore();
    ServiceSettings::SetCurrent(
        ServiceSettings::Load((std::filesystem::path(options_.contentDir) / "settings.json").string()));
    RegisterEngineComponents();
    RegisterUiComponents();
    RegisterGameComponents();
    ProvideServices();
    if (options_.startLevel) store_->SetInt("CurLevel", *options_.startLevel);
    LevelManager::levelTemplate = options_.levelTemplate;
    scene_->SetSceneList({"scenes/game"});
    return scene_->LoadSceneNow(0);
}

void GameHost::Frame(float dt) {
    ui_->SetScreenSize(glm::vec2(renderer_->SurfaceSize()));
    scene_->Frame(dt);
}

std::vector<std::string> GameHost::TakeLogLines() { return capture_ ? capture_->TakeLines() : std::vector<std::string>{}; }

}  // namespace gr
