#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace gr {

class AppAnalytics;
class AudioBackend;
class ClipLibrary;
class Input;
class LevelAnalytics;
class PhysicsSystem;
class RenderSystem;
class UiSystem;
class Renderer;
class KeyValueStore;
class SceneWiring;
class SqliteDatabase;
class SqliteEventLog;
class CaptureLogSink;
class LogSink;

struct HostOptions {
    std::string contentDir;
    std::string dataDir;
    std::optional<int> startLevel;  // overrides the saved level index once, before the scene loads
    bool logToStderr = true;
    std::string levelTemplate;  // a template played instead of the level (a test track)
    // Synthesised clips and the baked font kept between runs; empty means "cache" in dataDir.
    std::string cacheDir;
    // Screen pixels (left, top, right, bottom) a notch may hide; the screens keep clear of them.
    glm::vec4 safeArea{0.0f};
};

// Everything one run of the game owns: content, save store, services and the scene. The window,
// renderer and audio device are attached by the platform layer; headless runs leave them out.
//
// Teardown order is part of the contract (see ~GameHost): the scene goes first, so components can
// still write to the store and stop sounds while destroyed; then the frame systems, the renderer
// and only then the owner of its GL context; the store closes after everything that writes to
// it; the log sinks go last so every step above can still log.
class GameHost {
public:
    explicit GameHost(HostOptions options);
    // Shutdown(), then the memory that is left.
    ~GameHost();
    // Everything that writes, plays, draws or runs a thread is closed, in the teardown order below:
    // the store is committed and folded in, the log sinks are let go. What is left is memory alone
    // (the templates, the content paths), which a process about to exit may leave to the exit.
    // Nothing may be called on the host afterwards; calling it again does nothing.
    void Shutdown();

    // Sound output; a NullAudioBackend is used when none is set before Start().
    void SetAudioBackend(std::unique_ptr<AudioBackend> backend);
    // Drawing; a NullRenderer is used when none is set before Start(). `contextOwner` is whatever
    // keeps the renderer's graphics context alive (the window): the host holds a share of it and
    // releases it only after the renderer is destroyed, so a caller's own copy may go in any order.
    void SetRenderer(std::unique_ptr<Renderer> renderer, std::shared_ptr<void> contextOwner = nullptr);
    // Opens the store and services, wires them to the scene and builds the game scene. False when
    // the scene is missing or could not be wired.
    bool Start();
    void Frame(float dt);
    // What the last Start() spent in its phases, in milliseconds (for the start-up benchmark):
    // the log and the store opened, the services wired (clips, font, systems), the scene built.
    struct StartPhases {
        double store = 0.0;
        double services = 0.0;
        double scene = 0.0;
    };
    const StartPhases& StartTimes() const { return startTimes_; }

    Scene& GetScene() { return *scene_; }
    TemplateLibrary& Templates() { return templates_; }
    KeyValueStore& Store() { return *store_; }
    // These four and the UI exist once Start() has wired the scene.
    Input& GetInput();
    AudioBackend& Audio();
    Renderer& GetRenderer();
    RenderSystem& Render();
    PhysicsSystem& Physics();
    UiSystem& Ui();
    // Adds a frame system owned by the caller (renderer, window).
    void AddSystem(SceneSystem* system) { scene_->AddSystem(system); }
    SqliteEventLog& Events() { return *events_; }
    // Lines logged since the last call (the automation driver's "log" command).
    std::vector<std::string> TakeLogLines();
    const HostOptions& Options() const { return options_; }

private:
    std::string CacheDir() const;
    void InstallLogSinks();
    void OpenStore();
    bool WireScene();

    // Declared in the reverse of the teardown order so that implicit destruction agrees with the
    // explicit one in ~GameHost: whatever is listed later may use what is listed earlier.
    std::shared_ptr<CaptureLogSink> capture_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
    HostOptions options_;
    TemplateLibrary templates_;
    std::shared_ptr<SqliteDatabase> db_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<SqliteEventLog> events_;
    std::unique_ptr<LevelAnalytics> levelAnalytics_;
    std::unique_ptr<AppAnalytics> appAnalytics_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<ClipLibrary> clips_;
    std::shared_ptr<void> contextOwner_;  // outlives renderer_ and everything holding GL objects
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneWiring> wiring_;  // the frame systems, which hold the renderer
    std::unique_ptr<Scene> scene_;
    StartPhases startTimes_;
};

}  // namespace gr
