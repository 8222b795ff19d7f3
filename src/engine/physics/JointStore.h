#pragma once
// Internal to engine/physics.
#include <vector>

#include "engine/physics/HandlePool.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsReports.h"

namespace gr {

// Owns joints. A joint takes part in the simulation only while its bodies do.
//
// Bullet's own breaking threshold works per solver row (a diagonal pull breaks late, a torque at
// the force value), so it stays off: every joint carries feedback, and after each step a joint
// whose force exceeded its break force is disabled and then, like any disabled constraint, removed
// (a disabled constraint would otherwise keep its two bodies from colliding).
class JointStore {
public:
    explicit JointStore(btDiscreteDynamicsWorld& world);
    ~JointStore();

    // Null when the description cannot be used (logged).
    JointRecord* Create(const JointDesc& desc, BodyRecord& a, BodyRecord* b);
    void Destroy(JointRecord& joint);
    JointRecord* Get(JointHandle h) const { return joints_.Get(h); }
    void DestroyAllOf(BodyRecord& body);
    void RefreshPresence(BodyRecord& body);

    // Motor strength is a torque; Bullet wants an impulse per step, so it follows the step length.
    void SetStepLength(float dt);
    void SetHingeMotor(JointRecord& joint, bool enabled, float targetVelocity, float maxTorque);
    void SetBreakForce(JointRecord& joint, float force);

    void CollectBroken(std::vector<JointBreakReport>& out);

private:
    // Feedback (the force the joint applied) is collected only where it is read.
    void ApplyFeedback(JointRecord& joint);
    void ApplyMotor(JointRecord& joint);
    void SetInWorld(JointRecord& joint, bool inWorld);

    btDiscreteDynamicsWorld& world_;
    HandlePool<JointRecord, JointHandle> joints_;
    float stepLength_ = 0.02f;
    std::vector<JointRecord*> broken_;
};

}  // namespace gr
