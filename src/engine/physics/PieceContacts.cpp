#include "engine/physics/PieceContacts.h"

#include <btBulletDynamicsCommon.h>

#include <mutex>

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PieceFaces.h"

namespace gr {
namespace {

ContactAddedCallback gChainedAdded = nullptr;
std::once_flag gInstallOnce;

// The point of the body deepest along -normal (world): where it touches a face with that normal.
btVector3 Deepest(const btCollisionObjectWrapper& body, const btVector3& normal, const btVector3& fallback) {
    const btCollisionShape* shape = body.getCollisionShape();
    if (!shape || !shape->isConvex()) return fallback;
    const btTransform& pose = body.getWorldTransform();
    const btVector3 local = static_cast<const btConvexShape*>(shape)->localGetSupportingVertex(
        pose.getBasis().transpose() * -normal);
    return pose * local;
}

// groundIsA: the ground is the manifold's first object, so the stored normal points into it.
void Reroute(btManifoldPoint& cp, const btCollisionObjectWrapper& ground, const btCollisionObjectWrapper& body,
             bool groundIsA) {
    const ColliderRecord* collider = AsCollider(ground.getCollisionObject());
    const PieceFaces* faces = collider && collider->shape ? collider->shape->Faces() : nullptr;
    if (!faces) return;
    // The pieces sit in the compound at its origin: the object's pose is each piece's.
    const btTransform& pose = ground.getCollisionObject()->getWorldTransform();
    const btVector3 outward = groundIsA ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
    const btVector3 bodyPoint = groundIsA ? cp.m_positionWorldOnB : cp.m_positionWorldOnA;
    const btVector3 onGround = groundIsA ? cp.m_positionWorldOnA : cp.m_positionWorldOnB;
    btVector3 openLocal;
    btScalar distance = 0.0f;
    if (!faces->Reroute(ground.m_index, pose.getBasis().transpose() * outward, pose.invXform(onGround),
                        pose.invXform(bodyPoint), openLocal, distance))
        return;
    const btVector3 open = pose.getBasis() * openLocal;
    // Along the new normal the body touches at another point: a wheel rolls on the point under its
    // centre, not on the one ahead of it where it met the edge.
    const btVector3 touching = Deepest(body, open, bodyPoint);
    distance += open.dot(touching - bodyPoint);
    const btVector3 groundPoint = touching - open * distance;
    cp.m_distance1 = distance;
    if (groundIsA) {
        cp.m_normalWorldOnB = -open;
        cp.m_positionWorldOnA = groundPoint;
        cp.m_positionWorldOnB = touching;
        cp.m_localPointA = pose.invXform(groundPoint);
        cp.m_localPointB = body.getCollisionObject()->getWorldTransform().invXform(touching);
    } else {
        cp.m_normalWorldOnB = open;
        cp.m_positionWorldOnA = touching;
        cp.m_positionWorldOnB = groundPoint;
        cp.m_localPointA = body.getCollisionObject()->getWorldTransform().invXform(touching);
        cp.m_localPointB = pose.invXform(groundPoint);
    }
}

bool OnContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                    const btCollisionObjectWrapper* w1, int part1, int index1) {
    // The first wrapper belongs to the manifold's first object (the point's A side).
    Reroute(cp, *w0, *w1, true);
    Reroute(cp, *w1, *w0, false);
    if (gChainedAdded) gChainedAdded(cp, w0, part0, index0, w1, part1, index1);
    return false;
}

}  // namespace

void PieceContacts::Mark(btCollisionObject& ground) {
    std::call_once(gInstallOnce, [] {
        gChainedAdded = gContactAddedCallback;
        gContactAddedCallback = &OnContactAdded;
    });
    ground.setCollisionFlags(ground.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

}  // namespace gr
