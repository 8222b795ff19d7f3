/*
 * Keeps an object's place in the scene tree in step with what the scene knows about it. Parent and
 * child links are read through the object's Transform, while the effective active state is cached
 * here and recomputed down the tree. Showing an object or adding a component ends in a call to the
 * Scene, which may run creation hooks before it returns.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace gr {

Object::Object(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

Object* Object::Parent() const {
    Transform* p = transform_.Parent();
    return p ? &p->GetObject() : nullptr;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    OnHierarchyChanged(wasActive);
}

// Reads the parent's cached flag, so a parent has to be refreshed before its children. The walk
// stops where the flag stays the same: a child with activeSelf_ false stays hidden when its parent
// is shown, so nothing below it changes.
void Object::RefreshActiveInHierarchy() {
    const Object* parent = Parent();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (Transform* child : transform_.Children()) child->GetObject().RefreshActiveInHierarchy();
}

void Object::OnHierarchyChanged(bool wasActive) {
    scene_.StructureChanged();
    RefreshActiveInHierarchy();
    const bool nowActive = ActiveInHierarchy();
    if (nowActive && !wasActive) scene_.OnObjectActivated(*this);
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Set before the scene is told, because OnComponentAdded reads GetObject() and may call Awake
    // at once.
    c->object_ = this;
    components_.push_back(std::move(component));
    scene_.OnComponentAdded(*c);
    return c;
}

std::string Object::Path() const {
    std::string path = name_;
    for (const Object* o = Parent(); o; o = o->Parent()) path = o->name_ + "/" + path;
    return path;
}

Object* Object::FindChild(const std::string& path) const {
    if (path.empty() || path == ".") return const_cast<Object*>(this);
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    if (head == "..") {
        Object* p = Parent();
        return p ? p->FindChild(rest) : nullptr;
    }
    // The first live child with the name decides: with two children A, "A/B" is null if the first
    // one has no B.
    for (Transform* child : transform_.Children()) {
        Object& o = child->GetObject();
        if (o.name_ == head && !o.IsDestroyPending()) return rest.empty() ? &o : o.FindChild(rest);
    }
    return nullptr;
}

int Object::RootIndex() const { return scene_.RootIndexOf(*this); }
void Object::SetRootIndex(int index) { scene_.SetRootIndex(*this, index); }

void Object::RemoveComponent(Component* component) {
    components_.erase(std::remove_if(components_.begin(), components_.end(),
                                     [component](const std::unique_ptr<Component>& c) { return c.get() == component; }),
                      components_.end());
}

}  // namespace gr
