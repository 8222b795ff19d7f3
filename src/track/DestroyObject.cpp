#include "track/DestroyObject.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace gr {

void DestroyObject::OnCollisionEnter(const Collision& collision) {
    if (glm::length(collision.relativeVelocity) > strength) Broke();
}

void DestroyObject::Broke() {
    if (SoundSource* sound = source.Get()) sound->Play();
    if (ParticleSystem* burst = effect.Get()) burst->Play();
    Object& self = GetObject();
    // Destroyed at the end of the frame; a destroy-pending collider no longer counts as the first.
    if (Collider* own = self.GetComponent<Collider>()) GetScene().Destroy(own);
    if (RigidBody* body = self.GetComponent<RigidBody>()) body->SetKinematic(true);
    // Hierarchy order, this object first: its own body ends non-kinematic again.
    for (RigidBody* piece : self.GetComponentsInChildren<RigidBody>()) {
        piece->SetKinematic(false);
        if (Collider* collider = piece->GetObject().GetComponent<Collider>()) collider->SetEnabled(true);
    }
}

}  // namespace gr
