/*
 * Start looks up the object's own body and holds it kinematic; a tagged trigger contact releases
 * it through Fall. Later contacts merely repeat the release, and without a body IsHanging reports
 * false.
 */
#include "track/RockFall.h"

#include "engine/core/Object.h"

namespace gr {

void RockFall::Start() {
    rb.Reset(GetObject().GetComponent<RigidBody>());
    if (RigidBody* body = rb.Get()) body->SetKinematic(true);
}

void RockFall::OnTriggerEnter(const TriggerContact& contact) {
    const Object* other = contact.object.Get();
    if (other && other->tag == kTriggerTag) Fall();
}

void RockFall::Fall() {
    if (RigidBody* body = rb.Get()) body->SetKinematic(false);
}

bool RockFall::IsHanging() const {
    const RigidBody* body = rb.Get();
    return body && body->IsKinematic();
}

}  // namespace gr
