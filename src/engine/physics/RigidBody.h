#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/TransformStamp.h"
#include "engine/physics/PhysicsTypes.h"

namespace gr {

class Collider;
class PhysicsWorld;

// A rigid body on a scene object. Colliders on the object and on children without a body of their
// own form its shape. The physics step writes the body's pose to the object; a pose set on the
// object by game code between steps teleports the body. Without a physics world in the scene every
// call is a harmless no-op.
class RigidBody : public Component {
public:
    float mass = 1.0f;
    bool isKinematic = false;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
    glm::vec3 inertiaScale{1.0f};
    // Move in the x/y plane only and rotate about z only.
    bool planar = false;
    bool neverSleep = true;
    // Resists rolling and spinning in contacts: round limbs stop rolling on flat ground.
    float rollingFriction = 0.0f;
    // With neverSleep off: the body sleeps after two seconds below both speeds (m/s, rad/s). A fallen
    // ragdoll lies still within a few seconds at about 1.6 and 2.5, with angularDamping near 0.85.
    float sleepLinear = 0.8f;
    float sleepAngular = 1.0f;
    // False: never collides with the other bodies under the same root object that turn it off too
    // (the limbs of one ragdoll, each instance on its own).
    bool selfCollision = true;
    // Stopped at the ground instead of passing through it when fast: a probe sized from the
    // colliders is swept along each step that moves the body far.
    bool continuous = true;

    static void Fields(FieldTable<RigidBody>& t) {
        t.Field("mass", &RigidBody::mass).Field("isKinematic", &RigidBody::isKinematic)
            .Field("linearDamping", &RigidBody::linearDamping).Field("angularDamping", &RigidBody::angularDamping)
            .Field("friction", &RigidBody::friction).Field("restitution", &RigidBody::restitution)
            .Field("inertiaScale", &RigidBody::inertiaScale).Field("planar", &RigidBody::planar)
            .Field("neverSleep", &RigidBody::neverSleep).Field("rollingFriction", &RigidBody::rollingFriction)
            .Field("sleepLinear", &RigidBody::sleepLinear).Field("sleepAngular", &RigidBody::sleepAngular)
            .Field("selfCollision", &RigidBody::selfCollision).Field("continuous", &RigidBody::continuous);
    }

    void Awake() override;
    void OnDestroy() override;

    bool HasBody() const { return bool(body_); }
    BodyHandle Handle() const { return body_; }
    PhysicsWorld* World() const { return world_; }

    void SetKinematic(bool kinematic);
    bool IsKinematic() const { return isKinematic; }
    void SetMass(float m);
    // Off: the body may sleep once it has been still for a while; a hit, a force, a pose set by
    // code or a joint change wakes it.
    void SetNeverSleep(bool never);
    void AddForce(const glm::vec3& worldForce);
    void AddRelativeTorque(const glm::vec3& localTorque);
    void AddTorque(const glm::vec3& worldTorque);
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // Moves body and object together, with no velocity from the jump.
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    // Used by Collider and the physics system.
    void AttachCollider(Collider& collider);
    void SyncFromObject();
    void SyncToObject();
    void UpdateEnabled();
    int Depth() const { return depth_; }

private:
    // Whether the object still stands at the synced pose; known without computing the pose while
    // nothing on the object's way to the root changed since it was synced.
    bool ObjectAtSyncedPose();

    PhysicsWorld* world_ = nullptr;
    BodyHandle body_;
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1, 0, 0, 0};
    TransformStamp syncedStamp_;  // what the object's pose was last found equal to the synced one from
    bool bodyEnabled_ = true;
    bool syncedAsleep_ = false;  // the object holds the pose the body fell asleep in
    int depth_ = 0;
};

}  // namespace gr
