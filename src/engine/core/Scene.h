#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace gr {

class Template;
class TemplateLibrary;

// Owns the objects of the running game, runs the frame in its fixed phase order, and loads scenes
// by index (at the end of the frame, keeping only objects marked to survive loads).
class Scene {
public:
    explicit Scene(TemplateLibrary* templates = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Object* CreateObject(const std::string& name, Object* parent = nullptr);
    Object* Instantiate(const Template& tpl, Object* parent = nullptr);
    Object* Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                        Object* parent = nullptr);
    // Destruction takes effect at the end of the frame; until then the object can still be read.
    void Destroy(Object* object);
    void Destroy(Component* component);
    void DestroyImmediate(Object* object);

    // Scene list: template paths of whole scenes ("scenes/game"); index into it.
    void SetSceneList(std::vector<std::string> paths) { sceneList_ = std::move(paths); }
    void LoadScene(int index);
    // Builds scene `index` right now (used once at start-up, before the first frame).
    bool LoadSceneNow(int index);
    int ActiveSceneIndex() const { return activeScene_; }
    bool HasPendingLoad() const { return pendingLoad_ >= 0; }

    // One frame in phase order: input, first-frame hooks, fixed steps, Update, timed calls and
    // routines, late systems, draw, then destructions and a pending scene load.
    void Frame(float realDt);
    // One fixed step as a frame runs it: the systems' BeginFixedStep, FixedUpdate on every ticked
    // component, then the systems' FixedStep (the physics). Benchmarks run it on its own.
    void FixedStep();
    void SetApplicationPaused(bool paused);

    const std::vector<Object*>& Roots() const { return roots_; }
    // "Root/Child" from the scene root; also accepts a leading '/'.
    Object* Find(const std::string& path) const;
    Object* FindWithTag(const std::string& tag) const;
    size_t ObjectCount() const { return objects_.size(); }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Scheduler& GetScheduler() { return scheduler_; }
    TemplateLibrary* Templates() const { return templates_; }
    void SetTemplates(TemplateLibrary* templates) { templates_ = templates; }

    void AddSystem(SceneSystem* system) { systems_.push_back(system); }
    void RemoveSystem(SceneSystem* system);

    // Typed service locator for the host's long-lived services (store, audio, input, ...).
    template <typename T>
    void Provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <typename T>
    T* Get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Creation hooks are held back while a template is being built, then run for the whole tree.
    void BeginConstruction() { ++constructing_; }
    void EndConstruction(Object* root);
    // Awake on every not yet awoken component of an active tree; their Start is queued.
    void RunCreationHooks(Object& root) { AwakeTree(root); }

    // Hooks from Object.
    void OnObjectActivated(Object& object);
    void OnComponentAdded(Component& component);
    int RootIndexOf(const Object& object) const;
    void RemoveRoot(Object& object);
    void AddRoot(Object& object);
    void SetRootIndex(Object& object, int index);

    // Changes whenever an object or a component is created, marked for destruction or deleted,
    // and whenever an object is shown, hidden, re-parented or reordered; never the same for two
    // scenes. A walk over the tree that depends on nothing else can keep its result while it stays.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    void StructureChanged();

    // Program-start reset of class-wide state, for tests: every registered hook runs.
    static void AddClassStateReset(std::function<void()> reset);
    static void ResetClassState();

private:
    void RunPendingStarts();
    void RunFixedSteps();
    void RunUpdates();
    void DropFixedNonTicking();
    void AddStartedToFixedTicking();
    void EndOfFrame();
    void ProcessDestructions();
    void UnloadForSceneLoad();
    void AwakeTree(Object& object);
    void MarkDestroyed(Object& object);
    void DeleteObject(Object* object);
    void ForEachLiveComponent(const std::function<void(Component&)>& fn);

    TemplateLibrary* templates_;
    std::uint64_t structureVersion_ = 0;
    Time time_;
    Scheduler scheduler_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Ref<Component>> components_;  // creation order; purged at the end of a frame with deaths
    bool componentsDied_ = false;             // since components_ was last purged
    // The started components that may still have a fixed-step hook, in creation order: one joins
    // when it starts (the many on hidden objects that never start stay out) and leaves once the
    // base hook has run for it, so a step walks only the real hooks.
    std::vector<Ref<Component>> fixedTicking_;
    std::vector<Ref<Component>> startedTicking_;  // started this frame, to join fixedTicking_
    std::uint64_t nextComponentSerial_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    // RunPendingStarts' working lists, kept so that a frame with hidden components waiting for
    // their first show allocates nothing.
    std::vector<Ref<Component>> startBatch_;
    std::vector<Ref<Component>> startLater_;
    std::vector<std::shared_ptr<detail::Handle>> destroyQueue_;
    std::vector<SceneSystem*> systems_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::string> sceneList_;
    int activeScene_ = -1;
    int pendingLoad_ = -1;
    int constructing_ = 0;
};

}  // namespace gr
