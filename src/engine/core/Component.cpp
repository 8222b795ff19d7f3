/*
 * Gives components short routes to their object, their scene and its scheduler. Delayed calls and
 * routines are registered with the component as owner, and both are cancelled by id through the
 * same scheduler call. The routes through the object do not test it, so the component must be
 * attached first.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace gr {

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }

std::string Component::TypeName() const { return ComponentRegistry::NameOf(*this); }

bool Component::IsActiveAndEnabled() const { return enabled && object_ && object_->ActiveInHierarchy(); }

int Component::Invoke(float delay, std::function<void()> fn) {
    Scene& scene = GetScene();
    // The scheduler takes an absolute scene time: a delay of 2 at time 10 is due at 12.
    return scene.GetScheduler().After(this, scene.GetTime().time + delay, std::move(fn));
}

void Component::CancelInvoke(int id) { GetScene().GetScheduler().Cancel(id); }

int Component::StartRoutine(std::function<bool()> fn) { return GetScene().GetScheduler().Routine(this, std::move(fn)); }

void Component::StopRoutine(int id) { GetScene().GetScheduler().Cancel(id); }

}  // namespace gr
