#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Types.h"

namespace gr {

class Object;
class Scene;
class Transform;

// Base of every behaviour attached to an Object. The scene calls the hooks in its frame order;
// only components that override Update or FixedUpdate are ticked, and only those that override a
// contact hook are told of contacts.
class Component : public Tracked {
public:
    ~Component() override = default;

    Object& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    // Registered type name, or the C++ type name when unregistered.
    std::string TypeName() const;

    bool enabled = true;
    // Enabled and on an object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Creation: runs once, when the object is first active in the hierarchy.
    virtual void Awake() {}
    // Once before the component's first frame; all Awakes of a loaded scene run before any Start.
    virtual void Start() {}
    virtual void Update() { ticks_ &= ~kTickUpdate; }
    virtual void FixedUpdate() { ticks_ &= ~kTickFixed; }
    virtual void OnCollisionEnter(const Collision&) { ticks_ &= ~kHearEnter; }
    virtual void OnCollisionStay(const Collision&) { ticks_ &= ~kHearStay; }
    virtual void OnTriggerEnter(const TriggerContact&) {}
    virtual void OnJointBreak(const JointBreak&) {}
    virtual void OnApplicationPause(bool paused) {}
    // False once the base hook ran: this component does not override it, so the physics system
    // need not build contact reports for it.
    bool HearsCollisionEnter() const { return ticks_ & kHearEnter; }
    bool HearsCollisionStay() const { return ticks_ & kHearStay; }
    // Just before the component is deleted (end of frame, or scene load).
    virtual void OnDestroy() {}

    // Calls fn after `delay` seconds of scaled time; cancelled when this component is destroyed.
    int Invoke(float delay, std::function<void()> fn);
    void CancelInvoke(int id);
    // Runs fn every frame (after Update) while it returns true; stopped with this component.
    int StartRoutine(std::function<bool()> fn);
    void StopRoutine(int id);

private:
    friend class Object;
    friend class Scene;
    static constexpr unsigned kTickUpdate = 1, kTickFixed = 2, kHearEnter = 4, kHearStay = 8;
    Object* object_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    std::uint64_t serial_ = 0;  // creation order within the scene
    unsigned ticks_ = kTickUpdate | kTickFixed | kHearEnter | kHearStay;
};

}  // namespace gr
