/*
 * Binds the engine's physics, sound and rendering component types to the text names under which
 * templates refer to them. The function holds no state: each line hands one type and its name to
 * the static ComponentRegistry. A type's name here is the contract with template data, so renaming
 * a class leaves its string as it is.
 */
#include "engine/EngineComponents.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/Animator.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkyBox.h"

namespace gr {

void RegisterEngineComponents() {
    ComponentRegistry::Register<RigidBody>("RigidBody");
    ComponentRegistry::Register<Collider>("Collider");
    ComponentRegistry::Register<FixedJoint>("FixedJoint");
    ComponentRegistry::Register<HingeJoint>("HingeJoint");
    ComponentRegistry::Register<ConeJoint>("ConeJoint");
    ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
    ComponentRegistry::Register<SpringJoint>("SpringJoint");
    ComponentRegistry::Register<SoundSource>("SoundSource");
    // The one name that differs from its class: templates say Camera, not CameraComponent.
    ComponentRegistry::Register<CameraComponent>("Camera");
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
    ComponentRegistry::Register<SkyBox>("SkyBox");
}

}  // namespace gr
