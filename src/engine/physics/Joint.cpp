/*
 * Makes the physics joint that a component's fields describe and removes it again. Create brings
 * the bodies up to date, lets the derived class describe the joint, and keeps the handle the world
 * returns; that handle decides whether later calls reach the world.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gr {

RigidBody* Joint::OwnBody() const { return GetObject().GetComponent<RigidBody>(); }

void Joint::Start() {
    if (createAtStart && !handle_ && (connectedBody || connectToWorld)) Create();
}

void Joint::OnDestroy() {
    RigidBody* own = OwnBody();
    if (handle_ && own && own->World()) own->World()->DestroyJoint(handle_);
    handle_ = {};
}

glm::vec3 Joint::WorldAnchor() const { return GetTransform().TransformPoint(anchor); }
// The axis must not be zero, since normalizing it would give NaN.
glm::vec3 Joint::WorldAxis() const { return glm::normalize(GetTransform().TransformDirection(axis)); }

bool Joint::Create() {
    if (handle_) return true;
    RigidBody* own = OwnBody();
    // The handle stays empty on failure, so Create can be called again once the body exists.
    if (!own || !own->World() || !own->HasBody()) return false;
    RigidBody* other = connectedBody.Get();
    if (!other && !connectToWorld) {
        Log::Warning("joint on {} has no connected body", GetObject().Path());
        return false;
    }
    // The joint keeps the relative pose found at creation, so a stale body pose would be built
    // into it.
    own->SyncFromObject();
    if (other) other->SyncFromObject();
    JointDesc desc = Describe(own->Handle(), other ? other->Handle() : BodyHandle{});
    desc.breakForce = breakForce > 0.0f ? breakForce : std::numeric_limits<float>::infinity();
    // Nothing reads the force of a joint component that cannot break.
    desc.measureForce = false;
    desc.userData.user = this;
    desc.userData.tag = GetObject().tag;
    handle_ = own->World()->CreateJoint(desc);
    return bool(handle_);
}

JointDesc Joint::CurrentDesc() const {
    RigidBody* own = OwnBody();
    RigidBody* other = connectedBody.Get();
    JointDesc desc = Describe(own ? own->Handle() : BodyHandle{}, other ? other->Handle() : BodyHandle{});
    desc.breakForce = breakForce > 0.0f ? breakForce : std::numeric_limits<float>::infinity();
    return desc;
}

// The field is stored even before the joint exists, and Create reads it then.
void Joint::SetBreakForce(float force) {
    breakForce = force;
    RigidBody* own = OwnBody();
    if (handle_ && own && own->World())
        own->World()->SetBreakForce(handle_, force > 0.0f ? force : std::numeric_limits<float>::infinity());
}

}  // namespace gr
