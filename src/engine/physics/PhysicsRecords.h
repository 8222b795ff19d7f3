#pragma once
// Internal to engine/physics: what the world keeps per body, collider and joint. Bullet objects
// point back at these records through their user pointer (kind in the user index).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/JointDesc.h"
#include "engine/physics/PhysicsTypes.h"

namespace gr {

struct BodyRecord;
struct JointRecord;

enum class ObjectKind : int { Body = 1, Collider = 2 };

struct ColliderRecord {
    ColliderHandle handle;
    Pose localPose;
    bool trigger = false;
    bool enabled = true;
    PhysicsUserData userData;
    std::unique_ptr<ColliderShape> shape;
    BodyRecord* body = nullptr;
    // Own collision object of a static collider or of a trigger; null for a body's solid collider,
    // which lives inside the body's shape.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
};

struct BodyRecord {
    BodyHandle handle;
    float mass = 1.0f;
    glm::vec3 inertiaScale{1.0f};
    bool kinematic = false;
    bool planar = false;
    bool neverSleep = false;
    bool inWorld = false;
    std::uint64_t selfGroup = 0;
    PhysicsUserData userData;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderRecord*> colliders;      // every attached collider, triggers included
    std::vector<ColliderRecord*> shapeChildren;  // child index in the body's shape -> collider
    bool directShape = false;                    // shapeChildren[0]'s shape is the body's shape
    bool continuous = false;
    btVector3 ccdCentre{0, 0, 0};                // where the continuous-collision probe sits, body frame
    std::vector<JointRecord*> joints;
};

struct JointRecord {
    JointHandle handle;
    JointType type = JointType::Fixed;
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: the world
    float breakForce = 0.0f;
    float lastForce = 0.0f;
    bool collideConnected = false;
    bool measureForce = true;
    bool inWorld = false;
    bool motor = false;
    float motorTargetVelocity = 0.0f;
    float motorMaxTorque = 0.0f;
    PhysicsUserData userData;
};

inline BodyRecord* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == int(ObjectKind::Body) ? static_cast<BodyRecord*>(o->getUserPointer()) : nullptr;
}

inline ColliderRecord* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == int(ObjectKind::Collider) ? static_cast<ColliderRecord*>(o->getUserPointer())
                                                          : nullptr;
}

// The collider of `o` that a contact point touches; childIndex is the point's index on o's side
// (Bullet's compound child index). Null for objects that are not ours.
inline ColliderRecord* ResolveCollider(const btCollisionObject* o, int childIndex) {
    if (ColliderRecord* c = AsCollider(o)) return c;
    BodyRecord* b = AsBody(o);
    if (!b || b->shapeChildren.empty()) return nullptr;
    if (b->directShape) return b->shapeChildren[0];
    if (childIndex < 0 || childIndex >= int(b->shapeChildren.size())) return nullptr;
    return b->shapeChildren[std::size_t(childIndex)];
}

// Stable small id of one collision object of ours, unique among bodies and colliders.
inline std::uint32_t ObjectId(const btCollisionObject* o) {
    if (BodyRecord* b = AsBody(o)) return b->handle.index * 2u;
    if (ColliderRecord* c = AsCollider(o)) return c->handle.index * 2u + 1u;
    return UINT32_MAX;
}

inline BodyHandle BodyOf(const ColliderRecord& c) { return c.body ? c.body->handle : BodyHandle{}; }

}  // namespace gr
