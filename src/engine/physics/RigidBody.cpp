#include "engine/physics/RigidBody.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"

namespace gr {

void RigidBody::Awake() {
    PhysicsSystem* system = GetScene().Get<PhysicsSystem>();
    if (!system) return;
    world_ = &system->World();
    BodyDesc desc;
    desc.pose = {GetTransform().Position(), GetTransform().Rotation()};
    desc.mass = mass;
    desc.kinematic = isKinematic;
    desc.linearDamping = linearDamping;
    desc.angularDamping = angularDamping;
    desc.friction = friction;
    desc.restitution = restitution;
    desc.inertiaScale = inertiaScale;
    desc.planar = planar;
    desc.neverSleep = neverSleep;
    desc.rollingFriction = rollingFriction;
    desc.sleepLinear = sleepLinear;
    desc.sleepAngular = sleepAngular;
    if (!selfCollision) {
        const Object* root = &GetObject();
        while (root->Parent()) root = root->Parent();
        desc.selfGroup = reinterpret_cast<std::uintptr_t>(root);  // an id only, never followed
    }
    desc.continuous = continuous;
    desc.userData.user = this;
    desc.userData.tag = GetObject().tag;
    body_ = world_->CreateBody(desc);
    syncedPosition_ = desc.pose.position;
    syncedRotation_ = desc.pose.rotation;
    syncedStamp_.Clear();
    for (Object* o = GetObject().Parent(); o; o = o->Parent()) ++depth_;
    // Colliders that woke before this body (listed earlier, or on this object) join it now.
    for (Collider* c : GetObject().GetComponentsInChildren<Collider>(true))
        if (!c->IsAttached() && c->GetComponentInParentBody() == this) c->CreateOn(this);
    system->Register(this);
}

void RigidBody::OnDestroy() {
    if (world_ && body_) world_->DestroyBody(body_);
    body_ = {};
}

void RigidBody::AttachCollider(Collider& collider) { collider.CreateOn(this); }

void RigidBody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    // Before Awake only the field changes; Awake then creates the body with it.
    if (!world_) return;
    // Hands over a pending object move first, because once the body is dynamic SyncToObject would
    // overwrite it.
    SyncFromObject();
    world_->SetKinematic(body_, kinematic);
}

void RigidBody::SetMass(float m) {
    mass = m;
    if (world_) world_->SetMass(body_, m);
}

void RigidBody::SetNeverSleep(bool never) {
    neverSleep = never;
    if (world_) world_->SetNeverSleep(body_, never);
}

void RigidBody::AddForce(const glm::vec3& f) {
    if (world_) world_->AddForce(body_, f);
}

void RigidBody::AddRelativeTorque(const glm::vec3& t) {
    if (world_) world_->AddRelativeTorque(body_, t);
}

void RigidBody::AddTorque(const glm::vec3& t) {
    if (world_) world_->AddTorque(body_, t);
}

glm::vec3 RigidBody::Velocity() const { return world_ ? world_->LinearVelocity(body_) : glm::vec3(0.0f); }

void RigidBody::SetVelocity(const glm::vec3& v) {
    if (world_) world_->SetLinearVelocity(body_, v);
}

glm::vec3 RigidBody::AngularVelocity() const { return world_ ? world_->AngularVelocity(body_) : glm::vec3(0.0f); }

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    if (world_) world_->SetAngularVelocity(body_, w);
}

void RigidBody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    // The transform is written first, as SyncFromObject reads the target pose from it.
    GetTransform().SetPositionAndRotation(position, rotation);
    SyncFromObject();
}

bool RigidBody::ObjectAtSyncedPose() {
    const Transform& t = GetTransform();
    if (syncedStamp_.Matches(t)) return true;
    glm::vec3 p;
    glm::quat r;
    t.WorldPose(p, r);
    if (p != syncedPosition_ || r != syncedRotation_) return false;
    syncedStamp_.Take(t);
    return true;
}

void RigidBody::SyncFromObject() {
    if (!world_ || !body_ || ObjectAtSyncedPose()) return;
    // Moved by game code: the pose once more, rarely.
    const Transform& t = GetTransform();
    t.WorldPose(syncedPosition_, syncedRotation_);
    syncedStamp_.Take(t);
    world_->SetPose(body_, {syncedPosition_, syncedRotation_});
}

void RigidBody::SyncToObject() {
    if (!world_ || !body_ || isKinematic) return;
    // A sleeping body did not move. The step that put it to sleep still moved it, so it is
    // written once more after falling asleep, then left alone until it wakes, unless a parent
    // that moved took the object with it.
    const bool sleeping = world_->IsSleeping(body_);
    if (sleeping && syncedAsleep_ && ObjectAtSyncedPose()) return;
    syncedAsleep_ = sleeping;
    const Pose pose = world_->GetPose(body_);
    // Kept as the transform reads it back, so float round trips through a parent never look like
    // a move by game code.
    syncedPosition_ = pose.position;
    syncedRotation_ = pose.rotation;
    GetTransform().SetPositionAndRotationReadBack(syncedPosition_, syncedRotation_);
    syncedStamp_.Take(GetTransform());
}

void RigidBody::UpdateEnabled() {
    const bool want = IsActiveAndEnabled();
    // The world is called only when the state changes, not on each call.
    if (!world_ || want == bodyEnabled_) return;
    bodyEnabled_ = want;
    world_->SetBodyEnabled(body_, want);
}

}  // namespace gr
