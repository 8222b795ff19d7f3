/*
 * Makes, finds, tests and cuts the fixed joints between parts. Destroy cuts the physics joint
 * itself but leaves removing the component to the scene, so a joint may still sit on its object
 * while pending destruction. IsJoined therefore counts a joint only when it is created and neither
 * it nor the connected body is pending.
 */
#include "vehicle/PartJoints.h"

#include "build/BodyPart.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gr {

FixedJoint* PartJoints::Add(BodyPart& owner, const BodyPart& to, float breakForce, const glm::vec3* axis) {
    auto* joint = owner.GetObject().AddComponent<FixedJoint>();
    joint->connectedBody.Reset(to.Rigidbody());
    joint->breakForce = breakForce;
    if (axis) joint->axis = *axis;
    joint->Create();
    return joint;
}

FixedJoint* PartJoints::FirstFixed(const Object& object) { return object.GetComponent<FixedJoint>(); }

namespace {
bool Holds(const FixedJoint& joint) {
    const RigidBody* other = joint.connectedBody.Get();
    return joint.IsCreated() && !joint.IsDestroyPending() && other && !other->IsDestroyPending();
}
}  // namespace

bool PartJoints::IsJoined(const Object& object) {
    Ref<FixedJoint> unused;
    return IsJoined(object, unused);
}

bool PartJoints::IsJoined(const Object& object, Ref<FixedJoint>& holding) {
    // A fan asks this in its physics step, so the joint found last time is tried before walking
    // the components.
    if (const FixedJoint* last = holding.Get(); last && &last->GetObject() == &object && Holds(*last)) return true;
    holding.Reset(nullptr);
    for (const auto& component : object.Components()) {
        auto* joint = dynamic_cast<FixedJoint*>(component.get());
        if (joint && Holds(*joint)) {
            holding.Reset(joint);
            return true;
        }
    }
    return false;
}

void PartJoints::Destroy(Joint& joint) {
    // A second call for a joint already on its way out ends here, so it is not cut twice.
    if (joint.IsDestroyPending()) return;
    RigidBody* own = joint.OwnBody();
    if (joint.IsCreated() && own && own->World()) {
        own->World()->DestroyJoint(joint.Handle());
        joint.Broken();
    }
    joint.GetScene().Destroy(&joint);
}

}  // namespace gr
