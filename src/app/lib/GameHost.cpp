/*
 * Assembles one run of the game from its options and drives it frame by frame. Start opens the
 * logs and the store, registers the component types, wires the services to the scene and loads it;
 * Frame then advances the scene, and Shutdown takes everything apart. A renderer or audio device
 * has to be attached before Start, because WireScene fills the empty places with null versions.
 * The accessors dereference their members unchecked, so they need a Start that got through the
 * wiring.
 */
#include "app/lib/GameHost.h"

#include <chrono>
#include <filesystem>

#include "app/lib/SceneWiring.h"
#include "engine/EngineComponents.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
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
#include "services/local/LocalLevelAnalytics.h"

namespace gr {

GameHost::GameHost(HostOptions options)
    : options_(std::move(options)), templates_(options_.contentDir), scene_(std::make_unique<Scene>(&templates_)) {}

void GameHost::SetRenderer(std::unique_ptr<Renderer> renderer, std::shared_ptr<void> contextOwner) {
    renderer_.reset();  // a renderer being replaced still needs its own context
    contextOwner_ = std::move(contextOwner);
    renderer_ = std::move(renderer);
}

void GameHost::SetAudioBackend(std::unique_ptr<AudioBackend> backend) { audio_ = std::move(backend); }

GameHost::~GameHost() { Shutdown(); }

// Each step copes with a member that was never created or is already released, so this also works
// after a Start that failed halfway, and again from the destructor.
void GameHost::Shutdown() {
    // Nothing is heard from here on; the device is let go while the rest is torn down.
    if (audio_) audio_->BeginClose();
    scene_.reset();   // components may still write to the store or stop sounds while destroyed
    wiring_.reset();  // the frame systems and the services the host did not give
    renderer_.reset();      // GL objects are released with the context still current
    contextOwner_.reset();  // only now may the window and its context go
    clips_.reset();
    audio_.reset();
    appAnalytics_.reset();
    levelAnalytics_.reset();
    events_.reset();
    store_.reset();
    db_.reset();  // the last user of the connection closes it, which also folds in the journal
    for (auto& s : sinks_) Log::RemoveSink(s);
    sinks_.clear();  // the log file is closed here, not at the exit
    if (capture_) Log::RemoveSink(capture_);
    capture_.reset();
}

void GameHost::InstallLogSinks() {
    capture_ = std::make_shared<CaptureLogSink>();
    capture_->maxLines = 2000;
    Log::AddSink(capture_);
    if (options_.logToStderr) sinks_.push_back(std::make_shared<StderrLogSink>());
    auto file = std::make_shared<FileLogSink>((std::filesystem::path(options_.dataDir) / "gridrig.log").string());
    // A log file that could not be opened is left out, and the run goes on with the other sinks.
    if (file->IsOpen()) sinks_.push_back(file);
    for (auto& s : sinks_) Log::AddSink(s);
}

void GameHost::OpenStore() {
    // The key-value store and the event log write through this one connection; GameLoopClient
    // counts on that when it watches a single change counter for both.
    db_ = OpenStoreDatabase(options_.dataDir);
    store_ = std::make_unique<SqliteKeyValueStore>(db_);
    events_ = std::make_unique<SqliteEventLog>(db_);
}

bool GameHost::WireScene() {
    // Both analytics are built on the event log, so OpenStore must have run before this.
    levelAnalytics_ = std::make_unique<LocalLevelAnalytics>(*events_);
    appAnalytics_ = std::make_unique<LocalAppAnalytics>(*events_);
    if (!audio_) audio_ = std::make_unique<NullAudioBackend>();
    clips_ = std::make_unique<ClipLibrary>();
    clips_->LoadFolder((std::filesystem::path(options_.contentDir) / "audio").string(), CacheDir() + "/clips");
    if (!renderer_) renderer_ = std::make_unique<NullRenderer>();
    SceneServices services;
    // The wiring gets bare pointers while the host stays the owner, so none of these members may
    // be replaced once this has run. Mediation, attribution and platform are not set here, which
    // leaves SceneWiring to make its own.
    services.store = store_.get();
    services.events = events_.get();
    services.levelAnalytics = levelAnalytics_.get();
    services.appAnalytics = appAnalytics_.get();
    services.renderer = renderer_.get();
    services.audio = audio_.get();
    services.clips = clips_.get();
    wiring_ = std::make_unique<SceneWiring>(services);
    // Leaving here on failure also keeps the next line from using a UI system that Wire did not
    // create.
    if (!wiring_->Wire(*scene_)) return false;
    wiring_->Ui()->SetSafeArea(options_.safeArea);

    // One font for the renderer and every text element; baking it takes a moment.
    auto font = Font::LoadFile(Font::DefaultPath(options_.contentDir), 48.0f, CacheDir());
    renderer_->SetFont(font);
    Text::SetSharedFont(font);
    return true;
}

Input& GameHost::GetInput() { return wiring_->GetInput(); }
AudioBackend& GameHost::Audio() { return *audio_; }
Renderer& GameHost::GetRenderer() { return *renderer_; }
RenderSystem& GameHost::Render() { return wiring_->Render(); }
PhysicsSystem& GameHost::Physics() { return wiring_->Physics(); }
UiSystem& GameHost::Ui() { return *wiring_->Ui(); }

std::string GameHost::CacheDir() const {
    // With dataDir "save" and no cacheDir the result is "save/cache", and the clips go to
    // "save/cache/clips".
    if (!options_.cacheDir.empty()) return options_.cacheDir;
    return (std::filesystem::path(options_.dataDir) / "cache").string();
}

bool GameHost::Start() {
    using Clock = std::chrono::steady_clock;
    // Returns the milliseconds since the mark and moves the mark to now, so each call measures its
    // own phase: calls at 40 ms and 100 ms give 40 and then 60.
    auto since = [](Clock::time_point& from) {
        const Clock::time_point now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - from).count();
        from = now;
        return ms;
    };
    startTimes_ = StartPhases{};
    Clock::time_point mark = Clock::now();
    std::error_code ec;
    // The folder has to exist before the log file and the database are opened in it. This overload
    // reports a failure through ec instead of throwing.
    std::filesystem::create_directories(options_.dataDir, ec);
    InstallLogSinks();
    OpenStore();
    // Must come before WireScene, because SceneWiring reads the current settings when it makes the
    // services platform.
    ServiceSettings::SetCurrent(
        ServiceSettings::Load((std::filesystem::path(options_.contentDir) / "settings.json").string()));
    startTimes_.store = since(mark);
    RegisterEngineComponents();
    RegisterUiComponents();
    RegisterGameComponents();
    if (!WireScene()) return false;
    startTimes_.services = since(mark);
    // The override is written into the save itself, replacing the stored index. The optional is
    // tested rather than its value, so a start level of 0 counts as given.
    if (options_.startLevel) store_->SetInt("CurLevel", *options_.startLevel);
    // Assigned even when empty: the field is static, and a template from an earlier host in the
    // same process would otherwise carry over.
    LevelManager::levelTemplate = options_.levelTemplate;
    scene_->SetSceneList({"scenes/game"});
    const bool loaded = scene_->LoadSceneNow(0);
    startTimes_.scene = since(mark);
    return loaded;
}

void GameHost::Frame(float dt) {
    // Done before the scene runs, so that the UI works with the present surface size even after a
    // window was resized.
    wiring_->FitUiToSurface();
    scene_->Frame(dt);
}

// Before Start has installed the capture sink, and again after Shutdown, the answer is an empty
// list.
std::vector<std::string> GameHost::TakeLogLines() { return capture_ ? capture_->TakeLines() : std::vector<std::string>{}; }

}  // namespace gr
