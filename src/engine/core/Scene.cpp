/*
 * Runs the life of a scene: building objects, calling component hooks in a fixed frame order,
 * deleting, and swapping scenes. objects_ owns the objects, while roots_ and the component lists
 * only point into them. A component is registered when added, gets Awake once its object is active
 * and no construction is open, waits in pendingStart_ for Start, and then takes part in fixed
 * steps and updates. Destroy marks its target at once and queues the deletion for the end of the
 * frame, where a requested scene load follows.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace gr {
namespace {
// A function-local static is built on first use, so resets can be registered from static
// initialisers in other source files whatever order those run in.
std::vector<std::function<void()>>& ClassStateResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
// Bounds a chain of Start hooks that keep adding components: what is still queued after the eighth
// pass waits for the next frame.
constexpr int kMaxStartPasses = 8;

// Shared by every scene, so that a scene made where an earlier one was never reads as unchanged.
std::uint64_t NextStructureVersion() {
    static std::uint64_t last = 0;
    return ++last;
}
}  // namespace

Scene::Scene(TemplateLibrary* templates) : templates_(templates), structureVersion_(NextStructureVersion()) {}

void Scene::StructureChanged() { structureVersion_ = NextStructureVersion(); }

Scene::~Scene() {
    // Delete roots one by one so every component sees OnDestroy while the scene still exists.
    while (!roots_.empty()) DeleteObject(roots_.back());
}

Object* Scene::CreateObject(const std::string& name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, name));
    Object* o = objects_.back().get();
    StructureChanged();
    if (parent) {
        parent->GetTransform().children_.push_back(&o->GetTransform());
        o->GetTransform().parent_ = &parent->GetTransform();
        // A new object's flag starts out true; under a hidden parent this turns it false. It needs
        // parent_ to be set first.
        o->RefreshActiveInHierarchy();
    } else {
        roots_.push_back(o);
    }
    return o;
}

Object* Scene::Instantiate(const Template& tpl, Object* parent) {
    GR_ASSERT(templates_ != nullptr, "scene has no template library");
    return templates_->Instantiate(*this, tpl, parent, nullptr, nullptr);
}

Object* Scene::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
    GR_ASSERT(templates_ != nullptr, "scene has no template library");
    return templates_->Instantiate(*this, tpl, parent, &position, &rotation);
}

// Marks the whole subtree so that lookups skip it from now on. Destroy queues just the top object,
// since DeleteObject takes the children along.
void Scene::MarkDestroyed(Object& object) {
    StructureChanged();
    object.destroyPending_ = true;
    for (auto& c : object.components_) c->destroyPending_ = true;
    for (Transform* child : object.GetTransform().Children()) MarkDestroyed(child->GetObject());
}

void Scene::Destroy(Object* object) {
    if (!object || object->IsDestroyPending()) return;
    MarkDestroyed(*object);
    // The handle is queued rather than the pointer, as DestroyImmediate or an earlier queue entry
    // may delete the target first; the handle then reads null.
    destroyQueue_.push_back(object->TrackingHandle());
}

void Scene::Destroy(Component* component) {
    if (!component || component->IsDestroyPending()) return;
    StructureChanged();
    component->destroyPending_ = true;
    destroyQueue_.push_back(component->TrackingHandle());
}

void Scene::DestroyImmediate(Object* object) {
    if (!object) return;
    // Marking first lets the OnDestroy hooks see the whole subtree as pending, not just the part
    // already reached. An object that was queued earlier may also be deleted here.
    MarkDestroyed(*object);
    DeleteObject(object);
}

// Deletes depth first, so children get OnDestroy before their parent. The loop over the children
// ends because each call detaches its object from the parent's list.
void Scene::DeleteObject(Object* object) {
    StructureChanged();
    componentsDied_ = true;
    auto& t = object->GetTransform();
    while (!t.Children().empty()) DeleteObject(&t.Children().back()->GetObject());
    // Every component here gets OnDestroy before the list is cleared, so a hook can still read its
    // sibling components.
    for (auto& c : object->components_) {
        c->destroyPending_ = true;
        c->OnDestroy();
    }
    object->components_.clear();
    if (t.parent_) {
        t.DetachFromParent();
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
    }
    // objects_ holds the owning pointer, so this erase frees the object and must stay last.
    auto it = std::find_if(objects_.begin(), objects_.end(), [object](auto& p) { return p.get() == object; });
    if (it != objects_.end()) objects_.erase(it);
}

void Scene::ProcessDestructions() {
    // OnDestroy may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        // The batch is moved out because OnDestroy may push onto destroyQueue_ while the batch is
        // being walked.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& handle : queue) {
            Tracked* target = handle->target;
            // Null when the target has already gone, for example a child queued before its parent
            // was destroyed immediately.
            if (!target) continue;
            if (auto* object = dynamic_cast<Object*>(target)) {
                DeleteObject(object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                component->OnDestroy();
                component->GetObject().RemoveComponent(component);
                StructureChanged();
                componentsDied_ = true;
            }
        }
    }
    // Only after a death: the list holds every component of the scene, and a frame mostly has none.
    if (!componentsDied_) return;
    componentsDied_ = false;
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& r) { return !r; }),
                      components_.end());
}

// Only records the request, which EndOfFrame carries out. The last valid call in a frame wins, and
// a bad index leaves an earlier request standing.
void Scene::LoadScene(int index) {
    if (index < 0 || index >= int(sceneList_.size())) {
        Log::Warning("LoadScene: no scene with index {}", index);
        return;
    }
    pendingLoad_ = index;
}

void Scene::UnloadForSceneLoad() {
    // Collected first, because DeleteObject erases from roots_ and would upset a loop over it.
    std::vector<Object*> doomed;
    for (Object* root : roots_)
        if (!root->survivesLoads) doomed.push_back(root);
    for (Object* o : doomed) DeleteObject(o);
    destroyQueue_.clear();
    components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& r) { return !r; }),
                      components_.end());
    // Components on surviving objects stay queued, so they still get their Start in the new scene.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
                        pendingStart_.end());
    for (SceneSystem* s : systems_) s->SceneUnloaded(*this);
}

bool Scene::LoadSceneNow(int index) {
    if (index < 0 || index >= int(sceneList_.size()) || !templates_) {
        Log::Error("LoadScene: no scene with index {}", index);
        return false;
    }
    // A scene whose content was refused is not loaded at all, and the one playing stays.
    const Template* tpl = templates_->Get(sceneList_[index]);
    if (!tpl || !templates_->Buildable(*tpl)) return false;
    UnloadForSceneLoad();
    time_.ResetStepPhase();
    // Set before building, so hooks that run during InstantiateScene read the new index.
    activeScene_ = index;
    return templates_->InstantiateScene(*this, *tpl);
}

// Starts run once per frame, ahead of the steps and updates. A component added during Update
// therefore gets Awake at once if its object is active, but Start and its first Update come in the
// next frame.
void Scene::Frame(float realDt) {
    time_.BeginFrame(realDt);
    for (SceneSystem* s : systems_) s->BeginFrame(*this);
    RunPendingStarts();
    RunFixedSteps();
    RunUpdates();
    scheduler_.Tick(time_.time);
    for (SceneSystem* s : systems_) s->LateUpdate(*this);
    for (SceneSystem* s : systems_) s->Draw(*this);
    EndOfFrame();
}

void Scene::RunPendingStarts() {
    for (int pass = 0; pass < kMaxStartPasses && !pendingStart_.empty(); ++pass) {
        // Start may add components, which land in pendingStart_, so the batch being walked has to
        // be a separate list. Swapping also keeps the memory of both.
        startBatch_.swap(pendingStart_);
        pendingStart_.clear();
        startLater_.clear();
        for (std::size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i].Get();
            if (!c || c->started_ || c->IsDestroyPending()) continue;
            if (!c->IsActiveAndEnabled()) {
                startLater_.push_back(startBatch_[i]);  // runs when it is first shown
                continue;
            }
            // Both lines come before the call because Start may delete its own component; c is not
            // touched afterwards.
            c->started_ = true;
            if (c->ticks_ & Component::kTickFixed) startedTicking_.push_back(startBatch_[i]);
            c->Start();
        }
        startBatch_.clear();
        // Read before the hidden components are put back. With three hidden ones and nothing new
        // this is false and the loop ends after one pass; counting them would use up every pass
        // each frame.
        const bool more = !pendingStart_.empty();
        pendingStart_.insert(pendingStart_.end(), startLater_.begin(), startLater_.end());
        startLater_.clear();
        if (!more) break;
    }
    AddStartedToFixedTicking();
}

// Joins the newly started components to the ticking list by creation serial. With 2, 5, 9 ticking
// and 7, 3 started, the new ones sort to 3, 7 and the merge gives 2, 3, 5, 7, 9.
void Scene::AddStartedToFixedTicking() {
    if (startedTicking_.empty()) return;
    // Only live components are left on both sides, so each one's serial can be read.
    DropFixedNonTicking();
    startedTicking_.erase(std::remove_if(startedTicking_.begin(), startedTicking_.end(),
                                         [](const Ref<Component>& r) { return !r || !(r->ticks_ & Component::kTickFixed); }),
                          startedTicking_.end());
    auto created = [](const Ref<Component>& a, const Ref<Component>& b) { return a->serial_ < b->serial_; };
    std::sort(startedTicking_.begin(), startedTicking_.end(), created);
    const std::ptrdiff_t ticking = std::ptrdiff_t(fixedTicking_.size());
    fixedTicking_.insert(fixedTicking_.end(), startedTicking_.begin(), startedTicking_.end());
    std::inplace_merge(fixedTicking_.begin(), fixedTicking_.begin() + ticking, fixedTicking_.end(), created);
    startedTicking_.clear();
}

void Scene::RunFixedSteps() {
    const int steps = time_.TakeFixedSteps();
    for (int i = 0; i < steps; ++i) FixedStep();
}

void Scene::FixedStep() {
    time_.inFixedStep = true;
    for (SceneSystem* s : systems_) s->BeginFixedStep(*this);
    // By index and up to the end known now: a hook may add components, which join once they start.
    const size_t n = fixedTicking_.size();
    bool drop = false;
    for (size_t k = 0; k < n; ++k) {
        Component* c = fixedTicking_[k].Get();
        if (!c || !(c->ticks_ & Component::kTickFixed)) {
            // Removal waits until after the loop, since erasing here would shift the entries still
            // to be visited.
            drop = true;
            continue;
        }
        // Hidden or disabled components are skipped but stay listed, so they tick again once
        // active.
        if (!c->started_ || c->IsDestroyPending() || !c->IsActiveAndEnabled()) continue;
        c->FixedUpdate();
        // Through the list again: the hook may have destroyed its component at once, or added
        // components and so moved the list.
        const Component* after = fixedTicking_[k].Get();
        drop |= !after || !(after->ticks_ & Component::kTickFixed);
    }
    if (drop) DropFixedNonTicking();
    for (SceneSystem* s : systems_) s->FixedStep(*this, time_.fixedDeltaTime);
    time_.inFixedStep = false;
}

void Scene::DropFixedNonTicking() {
    // Stable, so hooks keep running in creation order. The tick bit is only ever cleared.
    fixedTicking_.erase(std::remove_if(fixedTicking_.begin(), fixedTicking_.end(),
                                       [](const Ref<Component>& r) { return !r || !(r->ticks_ & Component::kTickFixed); }),
                        fixedTicking_.end());
}

void Scene::RunUpdates() {
    // The count is fixed up front, so components added by a hook are not visited in this pass.
    // Access goes by index because adding may move the list; a component deleted by
    // DestroyImmediate leaves a null entry behind and shifts nothing.
    const size_t n = components_.size();
    for (size_t k = 0; k < n; ++k) {
        Component* c = components_[k].Get();
        if (!c || !c->started_ || !(c->ticks_ & Component::kTickUpdate) || c->IsDestroyPending()) continue;
        if (!c->IsActiveAndEnabled()) continue;
        c->Update();
    }
}

void Scene::EndOfFrame() {
    ProcessDestructions();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared before loading, so a LoadScene call made by a hook of the new scene is kept for
        // the end of the next frame.
        pendingLoad_ = -1;
        LoadSceneNow(index);
    }
}

void Scene::SetApplicationPaused(bool paused) {
    ForEachLiveComponent([paused](Component& c) {
        if (c.IsActiveAndEnabled()) c.OnApplicationPause(paused);
    });
}

void Scene::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
    const size_t n = components_.size();
    for (size_t k = 0; k < n; ++k)
        if (Component* c = components_[k].Get(); c && !c->IsDestroyPending()) fn(*c);
}

void Scene::RemoveSystem(SceneSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// Splits off the first name to pick a root and leaves the rest to FindChild: "/Root/Child" gives
// "Root" and "Child", and a bare "Root" leaves an empty rest, which returns the root itself.
Object* Scene::Find(const std::string& path) const {
    std::string p = path;
    if (!p.empty() && p[0] == '/') p.erase(0, 1);
    const size_t slash = p.find('/');
    const std::string head = p.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
    for (Object* root : roots_)
        if (root->Name() == head && !root->IsDestroyPending()) return root->FindChild(rest);
    return nullptr;
}

// Walks objects_ in creation order, so among several active objects with the tag the oldest is
// returned.
Object* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && !o->IsDestroyPending() && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

// Constructions nest: with two open, the inner call lowers the count to 1 and runs nothing, and
// the outer one reaches 0 and wakes its whole tree. A null root still lowers the count.
void Scene::EndConstruction(Object* root) {
    if (--constructing_ > 0 || !root) return;
    AwakeTree(*root);
}

// Wakes parents before children. A hidden subtree is passed over and gets its turn through
// OnObjectActivated when it is shown.
void Scene::AwakeTree(Object& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyPending()) return;
    // By index, as Awake may add components to this same object and so move the list.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component* c = object.components_[i].get();
        if (c->awoken_ || c->IsDestroyPending()) continue;
        // Set before the hook, so an Awake that hides and shows its object does not run a second
        // time. Queuing Start first keeps this component ahead of those its Awake adds.
        c->awoken_ = true;
        pendingStart_.push_back(Ref<Component>(c));
        c->Awake();
    }
    // A copy, because Awake hooks may change the list of children during the walk.
    auto children = object.GetTransform().Children();
    for (Transform* child : children) AwakeTree(child->GetObject());
}

void Scene::OnObjectActivated(Object& object) {
    if (constructing_ > 0) return;
    AwakeTree(object);
}

void Scene::OnComponentAdded(Component& component) {
    StructureChanged();
    components_.push_back(Ref<Component>(&component));
    // Serials rise in creation order, which AddStartedToFixedTicking relies on for sorting. They
    // are given even when Awake has to wait.
    component.serial_ = nextComponentSerial_++;
    if (constructing_ > 0 || !component.GetObject().ActiveInHierarchy()) return;
    component.awoken_ = true;
    pendingStart_.push_back(Ref<Component>(&component));
    component.Awake();
}

int Scene::RootIndexOf(const Object& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return it == roots_.end() ? -1 : int(it - roots_.begin());
}

void Scene::RemoveRoot(Object& object) {
    StructureChanged();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
}

void Scene::AddRoot(Object& object) {
    StructureChanged();
    if (std::find(roots_.begin(), roots_.end(), &object) == roots_.end()) roots_.push_back(&object);
}

// The index counts positions after the object has been taken out. Moving B to 2 in A, B, C, D
// leaves A, C, D and then gives A, C, B, D; an index of 99 is clamped to 3, the end.
void Scene::SetRootIndex(Object& object, int index) {
    StructureChanged();
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
    index = std::clamp(index, 0, int(roots_.size()));
    roots_.insert(roots_.begin() + index, &object);
}

void Scene::AddClassStateReset(std::function<void()> reset) { ClassStateResets().push_back(std::move(reset)); }

void Scene::ResetClassState() {
    for (auto& r : ClassStateResets()) r();
}

}  // namespace gr
