/*
 * The four public operations are settings of Apply, which holds or frees each remaining limb and,
 * in the collision variants, switches its collider to match. The plain pair leaves colliders as
 * they were, so Activate after DeactivateWitchCollision frees limbs whose colliders are still off.
 */
#include "track/Ragdoll.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace gr {

void Ragdoll::Apply(bool kinematic, ColliderSwitch colliders) {
    for (Ref<RigidBody>& limb : bodyParts) {
        RigidBody* body = limb.Get();
        if (!body) continue;  // a limb destroyed by the kill plane
        body->SetKinematic(kinematic);
        if (colliders == ColliderSwitch::Keep) continue;
        if (Collider* collider = body->GetObject().GetComponent<Collider>()) collider->SetEnabled(colliders == ColliderSwitch::On);
    }
}

void Ragdoll::Activate() { Apply(false, ColliderSwitch::Keep); }
void Ragdoll::Deactivate() { Apply(true, ColliderSwitch::Keep); }
void Ragdoll::ActivateWitchCollision() { Apply(false, ColliderSwitch::On); }
void Ragdoll::DeactivateWitchCollision() { Apply(true, ColliderSwitch::Off); }

}  // namespace gr
