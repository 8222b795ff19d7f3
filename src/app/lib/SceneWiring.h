#pragma once
#include <memory>
#include <string>
#include <vector>

namespace gr {

class AppAnalytics;
class AppServicesPlatform;
class AttributionService;
class AudioBackend;
class AudioSystem;
class ClipLibrary;
class Input;
class InputSystem;
class KeyValueStore;
class LevelAnalytics;
class LocalMediationService;
class PhysicsSystem;
class Renderer;
class RenderSystem;
class Scene;
class SceneSystem;
class SqliteEventLog;
class UiSystem;

// What the game scene is given, each owned by the caller and outliving the wiring. A null member
// takes the wiring's own default where there is one. The store and both analytics services have
// none: a game that saved or reported into nothing would look as if it worked.
struct SceneServices {
    KeyValueStore* store = nullptr;            // required
    LevelAnalytics* levelAnalytics = nullptr;  // required
    AppAnalytics* appAnalytics = nullptr;      // required
    SqliteEventLog* events = nullptr;          // flushed with the store every frame when given
    Renderer* renderer = nullptr;              // default: the null renderer at 1920 x 1080
    AudioBackend* audio = nullptr;             // default: the null backend, which records plays
    ClipLibrary* clips = nullptr;              // default: an empty library
    LocalMediationService* mediation = nullptr;  // default: a local one
    AttributionService* attribution = nullptr;   // default: a local one writing to `events`
    AppServicesPlatform* platform = nullptr;     // default: local, as the settings answer
};

// The one place where the game scene's services are provided and its frame systems added, in
// the one order that works: input first, then the screen UI (it must see this frame's pointer),
// the store's upkeep, sound, physics, and drawing last. The game host, the test fixture and the
// benchmarks all wire their scene here, so each runs the game's own frame.
//
// Lifetime: the wiring owns the systems and the defaults; it must outlive the scene it wired
// (destroyed components still stop sounds and write the store), and the services given to it
// must outlive the wiring.
class SceneWiring {
public:
    explicit SceneWiring(SceneServices services);
    ~SceneWiring();
    SceneWiring(const SceneWiring&) = delete;
    SceneWiring& operator=(const SceneWiring&) = delete;

    // The required services that were not given, by name; empty when the scene can be wired.
    std::vector<std::string> Missing() const;
    // Provides every service to the scene and adds the systems. With a required service missing
    // it logs one error naming them, leaves the scene untouched and returns false. Once only.
    bool Wire(Scene& scene);
    bool IsWired() const { return ui_ != nullptr; }

    Input& GetInput() { return *input_; }
    PhysicsSystem& Physics() { return *physics_; }
    Renderer& GetRenderer() { return *renderer_; }
    RenderSystem& Render() { return *render_; }
    AudioBackend& Audio() { return *audio_; }
    ClipLibrary& Clips() { return *clips_; }
    LocalMediationService& Mediation() { return *mediation_; }
    // Null until Wire succeeded: the screen UI is made for its scene.
    UiSystem* Ui() { return ui_.get(); }
    // Follows the renderer's surface (a resized window) before a frame.
    void FitUiToSurface();

private:
    void MakeDefaults();
    void ProvideServices(Scene& scene);
    void AddSystems(Scene& scene);

    SceneServices given_;
    // Defaults, used where `given_` left a member null. Declared before the systems that use them.
    std::unique_ptr<Renderer> ownRenderer_;
    std::unique_ptr<AudioBackend> ownAudio_;
    std::unique_ptr<ClipLibrary> ownClips_;
    std::unique_ptr<LocalMediationService> ownMediation_;
    std::unique_ptr<AttributionService> ownAttribution_;
    std::unique_ptr<AppServicesPlatform> ownPlatform_;
    Renderer* renderer_ = nullptr;
    AudioBackend* audio_ = nullptr;
    ClipLibrary* clips_ = nullptr;
    LocalMediationService* mediation_ = nullptr;
    AttributionService* attribution_ = nullptr;
    AppServicesPlatform* platform_ = nullptr;
    // Systems, torn down in reverse: the UI unhooks itself from the input, so it goes first.
    std::unique_ptr<Input> input_;
    std::unique_ptr<InputSystem> inputSystem_;
    std::unique_ptr<SceneSystem> storeUpkeep_;
    std::unique_ptr<AudioSystem> audioSystem_;
    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UiSystem> ui_;
};

}  // namespace gr
