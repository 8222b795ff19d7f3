/*
 * Casts a ray through a Bullet world and reports the nearest collider, not just the nearest Bullet
 * object. The callback filters out triggers and records the child index of the closest hit;
 * Closest then resolves object and child to a collider record and fills the RayHit from it.
 */
#include "engine/physics/RayQuery.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsRecords.h"

namespace gr {
namespace {

// Bullet's closest-hit callback forgets which compound child was hit; keep it.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Triggers are recognised by their no-contact-response flag; rejecting them here lets the
        // ray go on to what lies behind.
        return hitTriggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // For a compound, Bullet reports the child index in m_triangleIndex.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // The base class stores the hit and shortens the ray to it, so a later, nearer hit
        // overwrites child together with the rest.
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    bool hitTriggers;
    int child = -1;
};

}  // namespace

std::optional<RayHit> RayQuery::Closest(const btCollisionWorld& world, const glm::vec3& from, const glm::vec3& to,
                                        bool hitTriggers) {
    ClosestHit cb(ToBt(from), ToBt(to), hitTriggers);
    world.rayTest(ToBt(from), ToBt(to), cb);
    if (!cb.hasHit()) return std::nullopt;
    const ColliderRecord* c = ResolveCollider(cb.m_collisionObject, cb.child);
    // A hit that resolves to no collider record counts as a miss.
    if (!c) return std::nullopt;
    RayHit hit;
    hit.collider = c->handle;
    hit.body = BodyOf(*c);
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = ToGlm(cb.m_hitNormalWorld.normalized());
    // The fraction runs from 0 at from to 1 at to: 0.25 on an 8 m ray is 2 m.
    hit.distance = glm::length(to - from) * float(cb.m_closestHitFraction);
    return hit;
}

}  // namespace gr
