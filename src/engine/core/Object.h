#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace gr {

class Scene;

// A scene object: name, tag, active flag, transform, components. Owned by its Scene; reach it
// across frames through Ref<Object>.
class Object : public Tracked {
public:
    Object(Scene& scene, std::string name);
    ~Object() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::string tag;
    // Survives loads of another scene (the object and its children).
    bool survivesLoads = false;

    Scene& GetScene() const { return scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Object* Parent() const;

    bool ActiveSelf() const { return activeSelf_; }
    // Active itself and every parent too. Kept as a flag that SetActive, re-parenting and
    // creation under a parent bring up to date, since the scene asks it of every component in
    // every hook pass.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // T's constructor runs before the component is attached, so it must not call GetObject; that
    // works from Awake on.
    template <typename T, typename... A>
    T* AddComponent(A&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    // Also finds a component by an interface it implements.
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Only this object's own components are guarded by the test; the walk below goes on and
        // each child tests itself.
        if (includeInactive || ActiveInHierarchy())
            if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->GetObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Returns an empty list when this object is inactive and inactive ones were not asked for.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Starts with this object, then climbs to the root. Active flags are not looked at.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // The raw list, which unlike GetComponent still includes components awaiting destruction.
    // Adding or removing one while iterating invalidates the iterators.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Path from the scene root, "Root/Child/Grandchild".
    std::string Path() const;
    // Finds a descendant by a relative path "Child/Grandchild"; empty or "." is this object.
    Object* FindChild(const std::string& path) const;

private:
    friend class Scene;
    friend class Transform;
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        // Straight into `out`: a list per object would cost an allocation for every object walked.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyPending()) out.push_back(t);
        for (Transform* child : transform_.Children())
            child->GetObject().CollectInChildren(out, includeInactive);
    }
    void OnHierarchyChanged(bool wasActive);
    // Recomputes the flag from the parent's, and below while it changes.
    void RefreshActiveInHierarchy();
    int RootIndex() const;
    void SetRootIndex(int index);
    void RemoveComponent(Component* component);

    Scene& scene_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Declared before components_ so that it is destroyed after them: a component's destructor
    // still finds a live transform.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace gr
