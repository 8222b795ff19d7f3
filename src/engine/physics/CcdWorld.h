#pragma once
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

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
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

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
};

}  // namespace gr
