#pragma once
// Internal to engine/physics.
#include <vector>

#include "engine/physics/HandlePool.h"
#include "engine/physics/PhysicsRecords.h"

namespace gr {

// Owns bodies and colliders and keeps their Bullet objects in or out of the world. Joints are the
// caller's business: anything that takes a body out of the world must also rest its joints.
class BodyStore {
public:
    explicit BodyStore(btDiscreteDynamicsWorld& world);
    ~BodyStore();

    BodyRecord& CreateBody(const BodyDesc& desc);
    void DestroyBody(BodyRecord& body);  // with its colliders
    BodyRecord* Get(BodyHandle h) const { return bodies_.Get(h); }

    // Null when the description cannot be used (logged).
    ColliderRecord* CreateCollider(const ColliderDesc& desc, BodyRecord* body);
    void DestroyCollider(ColliderRecord& collider);
    ColliderRecord* Get(ColliderHandle h) const { return colliders_.Get(h); }
    void SetColliderEnabled(ColliderRecord& collider, bool enabled);
    void SetColliderLocalPose(ColliderRecord& collider, const Pose& localPose);

    void SetInWorld(BodyRecord& body, bool inWorld);
    void SetKinematic(BodyRecord& body, bool kinematic);
    void SetMass(BodyRecord& body, float mass);
    void SetInertiaScale(BodyRecord& body, const glm::vec3& scale);
    void SetPlanar(BodyRecord& body, bool planar);
    void SetNeverSleep(BodyRecord& body, bool neverSleep);
    void SetPose(BodyRecord& body, const btTransform& pose);
    void MoveKinematic(BodyRecord& body, const btTransform& pose);

    // Moves triggers attached to bodies onto their bodies; after every step.
    void FollowBodies();
    // Dynamic bodies in the world whose centre is below y.
    void CollectBelow(float y, std::vector<BodyRecord*>& out);

private:
    void RebuildShape(BodyRecord& body);
    void ApplyMass(BodyRecord& body);
    void ApplyActivation(BodyRecord& body);
    void ApplyContinuous(BodyRecord& body);
    void WakeAround(const btCollisionObject& leaving);
    void AddObject(ColliderRecord& collider);
    void RemoveObject(ColliderRecord& collider);
    void PlaceObject(ColliderRecord& collider);
    void AddRigid(BodyRecord& body);
    void RemoveRigid(BodyRecord& body);

    btDiscreteDynamicsWorld& world_;
    HandlePool<BodyRecord, BodyHandle> bodies_;
    HandlePool<ColliderRecord, ColliderHandle> colliders_;
    std::vector<ColliderRecord*> followers_;  // triggers attached to a body
};

}  // namespace gr
