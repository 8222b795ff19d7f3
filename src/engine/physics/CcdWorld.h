#pragma once
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace gr {

// The discrete world with continuous collision against static geometry for every body that asks
// for it (a non-zero CCD motion threshold). Bullet's own sweep skips every body whose shape is a
// compound, and starts at the body origin, which for a collider set off from its body is not
// inside the collider at all. Here the probe sphere sits at the centre of the body's shape
// (BodyRecord::ccdCentre). As in Bullet, a body that would move past a surface within the step
// gets a predictive contact before the solver runs, and its motion is cut at the hit afterwards.
// Only static and kinematic things stop a probe: parts of one vehicle must not catch on each
// other's positions of the step before.
class CcdWorld : public btDiscreteDynamicsWorld {
public:
    CcdWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
             btCollisionConfiguration* config);

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    // Speculative restitution (off by default in Bullet) is not applied.
    void integrateTransforms(btScalar timeStep) override;

private:
    struct Hit {
        const btCollisionObject* object = nullptr;
        btScalar fraction = 1.0f;
        btVector3 normal;
        btVector3 from;  // probe centre at the start of the step
        btVector3 to;    // where the step would take it
    };
    // Whether the body moves far enough this step to be swept, and the sweep hits something.
    bool Sweep(btRigidBody& body, const btTransform& predicted, Hit& hit);
    // What may stop a probe swept through the box lo..hi, into candidates_: every static or
    // kinematic thing whose broadphase bounds meet the box. A sweep through the broadphase
    // would also walk every moving body near the probe, that is the whole vehicle around it,
    // only to turn each one down.
    void GatherStops(const btVector3& lo, const btVector3& hi);
    // The static and kinematic things among the broadphase's moving proxies (kinematic bodies,
    // statics placed or moved a step or two ago), listed once per phase of the step; the
    // resting ones are found through the broadphase's tree of resting proxies.
    void ListMovingStops();

    btDbvtBroadphase& broadphase_;
    bool movingStopsListed_ = false;
    std::vector<const btDbvtProxy*> movingStops_;
    std::vector<const btDbvtProxy*> candidates_;
    btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace gr
