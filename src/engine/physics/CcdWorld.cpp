#include "engine/physics/CcdWorld.h"

#include "engine/physics/PhysicsRecords.h"

namespace gr {
namespace {

// Keeps the closest hit on something the body would really collide with, leaving out dynamic
// bodies and objects without contact response, such as triggers.
class StaticHitCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    StaticHitCallback(const btRigidBody& me, btDispatcher& dispatcher, const btVector3& from, const btVector3& to,
                      btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), dispatcher_(dispatcher), allowed_(allowedPenetration) {
        // Read from the broadphase proxy, so the body must be in the world.
        m_collisionFilterGroup = me.getBroadphaseProxy()->m_collisionFilterGroup;
        m_collisionFilterMask = me.getBroadphaseProxy()->m_collisionFilterMask;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (other == &me_ || !other->isStaticOrKinematicObject() || !other->hasContactResponse()) return false;
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        // Honours the pairs told to ignore each other, which group and mask know nothing about.
        return dispatcher_.needsCollision(&me_, other);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitCollisionObject == &me_ || !result.m_hitCollisionObject->hasContactResponse()) return 1.0f;
        // Moving away from the face, or into it by no more than the allowed penetration: the
        // discrete contacts deal with that.
        const btVector3 motion = m_convexToWorld - m_convexFromWorld;
        // Returning without calling the base leaves the closest fraction untouched, so the sweep
        // goes on to other surfaces. With normal (0, 1, 0) and an allowance of 0.04, a motion of
        // -0.5 in y counts as a hit and -0.03 does not.
        if (result.m_hitNormalLocal.dot(motion) >= -allowed_) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btRigidBody& me_;
    btDispatcher& dispatcher_;
    btScalar allowed_;
};

bool Moving(const btRigidBody& body) { return body.isActive() && !body.isStaticOrKinematicObject(); }

bool CanStop(const btDbvtProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object->isStaticOrKinematicObject() && object->hasContactResponse();
}

// Collects the proxies of the resting tree's leaves that meet the box.
struct StopCollector : btDbvt::ICollide {
    explicit StopCollector(std::vector<const btDbvtProxy*>& out) : out_(out) {}
    void Process(const btDbvtNode* leaf) override {
        const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        if (CanStop(*proxy)) out_.push_back(proxy);
    }
    std::vector<const btDbvtProxy*>& out_;
};

// Rounding slack on the probe's box: a thing the broadphase's own ray test would have offered
// must never be left out.
constexpr btScalar kBoxSlack = 0.001f;

}  // namespace

CcdWorld::CcdWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                   btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {}

void CcdWorld::ListMovingStops() {
    movingStops_.clear();
    // Stages below STAGECOUNT hold the proxies of the moving tree; the last one the resting.
    for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
        for (const btDbvtProxy* p = broadphase_.m_stageRoots[stage]; p; p = p->links[1])
            if (CanStop(*p)) movingStops_.push_back(p);
    movingStopsListed_ = true;
}

void CcdWorld::GatherStops(const btVector3& lo, const btVector3& hi) {
    if (!movingStopsListed_) ListMovingStops();
    candidates_.clear();
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    // Moving tree first, then the resting one, as the broadphase's ray test visits them.
    for (const btDbvtProxy* p : movingStops_)
        if (Intersect(box, p->leaf->volume)) candidates_.push_back(p);
    StopCollector collect(candidates_);
    const btDbvt& resting = broadphase_.m_sets[1];
    resting.collideTVNoStackAlloc(resting.m_root, box, stack_, collect);
}

bool CcdWorld::Sweep(btRigidBody& body, const btTransform& predicted, Hit& hit) {
    const btScalar threshold2 = body.getCcdSquareMotionThreshold();
    if (threshold2 == 0.0f || !getDispatchInfo().m_useContinuous) return false;
    const btVector3 motion = predicted.getOrigin() - body.getWorldTransform().getOrigin();
    if (motion.length2() <= threshold2) return false;
    const BodyRecord* record = AsBody(&body);
    const btVector3 centre = record ? record->ccdCentre : btVector3(0, 0, 0);
    // The probe turns with the body's current rotation only, as in Bullet.
    btTransform from = body.getWorldTransform();
    from.setOrigin(body.getWorldTransform() * centre);
    btTransform to = from;
    to.setOrigin(from.getOrigin() + motion);
    const btScalar radius = body.getCcdSweptSphereRadius();
    btSphereShape probe(radius);
    StaticHitCallback callback(body, *getDispatcher(), from.getOrigin(), to.getOrigin(),
                               getDispatchInfo().m_allowedCcdPenetration);
    const btVector3 reach(radius + kBoxSlack, radius + kBoxSlack, radius + kBoxSlack);
    btVector3 lo = from.getOrigin(), hi = from.getOrigin();
    lo.setMin(to.getOrigin());
    hi.setMax(to.getOrigin());
    GatherStops(lo - reach, hi + reach);
    // As the world's own sweep does with each thing its broadphase offers.
    for (const btDbvtProxy* p : candidates_) {
        if (callback.m_closestHitFraction == 0.0f) break;
        if (!callback.needsCollision(const_cast<btDbvtProxy*>(p))) continue;
        auto* object = static_cast<btCollisionObject*>(p->m_clientObject);
        objectQuerySingle(&probe, from, to, object, object->getCollisionShape(), object->getWorldTransform(), callback,
                          0.0f);
    }
    if (!callback.hasHit() || callback.m_closestHitFraction >= 1.0f) return false;
    hit.object = callback.m_hitCollisionObject;
    hit.fraction = callback.m_closestHitFraction;
    hit.normal = callback.m_hitNormalWorld;
    hit.from = from.getOrigin();
    hit.to = to.getOrigin();
    return true;
}

void CcdWorld::createPredictiveContacts(btScalar timeStep) {
    releasePredictiveContacts();
    movingStopsListed_ = false;
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1.0f);
        if (!Moving(body)) continue;
        body.predictIntegratedTransform(timeStep, predicted);
        Hit hit;
        if (!Sweep(body, predicted, hit)) continue;
        // A contact at the probe centre, as far from the surface as the probe may still travel:
        // the solver stops it there.
        const btVector3 travel = (hit.to - hit.from) * hit.fraction;
        const btScalar distance = travel.dot(-hit.normal);
        btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, hit.object);
        m_predictiveManifolds.push_back(manifold);
        const btVector3 pointB = hit.from + travel;
        const btVector3 localA = body.getWorldTransform().invXform(hit.from);
        const btVector3 localB = hit.object->getWorldTransform().invXform(pointB);
        btManifoldPoint point(localA, localB, hit.normal, distance);
        btManifoldPoint& added = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
        added.m_combinedRestitution = 0.0f;
        added.m_combinedFriction = gCalculateCombinedFrictionCallback(&body, hit.object);
        added.m_positionWorldOnA = hit.from;
        added.m_positionWorldOnB = pointB;
        // Reported as a touch of the body's first collider.
        added.m_index0 = 0;
    }
}

void CcdWorld::integrateTransforms(btScalar timeStep) {
    // The broadphase has moved proxies between its trees since the predictive contacts.
    movingStopsListed_ = false;
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1.0f);
        if (!Moving(body)) continue;
        body.predictIntegratedTransform(timeStep, predicted);
        Hit hit;
        if (Sweep(body, predicted, hit)) {
            // Only as far as the hit; the velocity stays and the contact answers it next step.
            body.setHitFraction(hit.fraction);
            body.predictIntegratedTransform(timeStep * hit.fraction, predicted);
            body.setHitFraction(0.0f);
        }
        body.proceedToTransform(predicted);
    }
}

}  // namespace gr
