#pragma once
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/JointDesc.h"
#include "engine/physics/PhysicsReports.h"
#include "engine/physics/PhysicsTypes.h"

namespace gr {

class BulletContext;
class BodyStore;
class JointStore;
class ContactTracker;
class InputGuard;

// A rigid-body world. The caller owns the fixed-step clock: per tick it applies its forces, calls
// Step once, then reads the reports. Forces added before a Step act during that step only.
//
// Every call taking a handle of something already destroyed does nothing and returns a neutral
// value. Non-finite forces, torques, velocities and poses are refused at this boundary (the call is
// ignored and the first refusal of each kind is logged).
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Settings
    void SetGravity(const glm::vec3& gravity);
    glm::vec3 Gravity() const;
    void SetSolverIterations(int iterations);
    int SolverIterations() const;
    // Dynamic bodies whose centre falls below this height leave the simulation (TakeFallenBodies).
    void SetKillPlaneY(float y);
    float KillPlaneY() const;

    // One solver step of dt seconds, then joint breaks, contacts, triggers and the kill plane.
    void Step(float dt);
    std::uint64_t StepCount() const;
    // True while no body or collider was ever made in this world and it never stepped: it is then
    // exactly what a new world with the same settings would be.
    bool IsPristine() const { return !everHeldObjects_ && stepCount_ == 0; }

    // Reports of the last Step; valid until the next Step.
    std::span<const ContactReport> Contacts() const;
    std::span<const TriggerReport> Triggers() const;
    // Accumulated across steps until taken.
    std::vector<JointBreakReport> TakeBrokenJoints();
    std::vector<BodyHandle> TakeFallenBodies();

    std::optional<RayHit> RayCast(const glm::vec3& from, const glm::vec3& to, bool hitTriggers = false) const;

    // Bodies
    BodyHandle CreateBody(const BodyDesc& desc);
    // Also destroys the body's colliders and joints (without break reports).
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    PhysicsUserData* UserData(BodyHandle body);
    std::vector<ColliderHandle> BodyColliders(BodyHandle body) const;
    std::vector<JointHandle> BodyJoints(BodyHandle body) const;

    // Out of the simulation a body keeps its state but collides with nothing and its joints rest.
    // The kill plane disables the bodies it reports.
    void SetBodyEnabled(BodyHandle body, bool enabled);
    bool IsBodyEnabled(BodyHandle body) const;

    void SetKinematic(BodyHandle body, bool kinematic);
    bool IsKinematic(BodyHandle body) const;
    void SetMass(BodyHandle body, float mass);
    float Mass(BodyHandle body) const;
    void SetInertiaScale(BodyHandle body, const glm::vec3& scale);

    // Teleports: no velocity results from the jump.
    void SetPose(BodyHandle body, const Pose& pose);
    Pose GetPose(BodyHandle body) const;
    // Kinematic bodies: there for the next step, with the velocity the move implies, so it pushes
    // what is in the way. A dynamic body is teleported.
    void MoveKinematic(BodyHandle body, const Pose& pose);

    // Velocities, forces and impulses are for dynamic bodies; kinematic ones ignore them.
    void SetLinearVelocity(BodyHandle body, const glm::vec3& velocity);
    glm::vec3 LinearVelocity(BodyHandle body) const;
    void SetAngularVelocity(BodyHandle body, const glm::vec3& velocity);
    glm::vec3 AngularVelocity(BodyHandle body) const;

    void AddForce(BodyHandle body, const glm::vec3& force);  // world axes, at the centre of mass
    void AddForceAtPosition(BodyHandle body, const glm::vec3& force, const glm::vec3& worldPoint);
    void AddTorque(BodyHandle body, const glm::vec3& torque);          // world axes
    void AddRelativeTorque(BodyHandle body, const glm::vec3& torque);  // body axes
    void AddImpulse(BodyHandle body, const glm::vec3& impulse);        // world axes, immediate

    void SetDamping(BodyHandle body, float linear, float angular);
    void SetFriction(BodyHandle body, float friction);
    void SetRestitution(BodyHandle body, float restitution);
    // Freezes translation along z and rotation about x and y.
    void SetPlanar(BodyHandle body, bool planar);
    bool IsPlanar(BodyHandle body) const;
    void SetNeverSleep(BodyHandle body, bool neverSleep);
    bool IsSleeping(BodyHandle body) const;
    // Seconds the body has stayed below its sleep speeds; it falls asleep after 2 s.
    float StillTime(BodyHandle body) const;

    // Colliders. Returns an invalid handle when the shape is unusable (logged).
    ColliderHandle CreateCollider(const ColliderDesc& desc, BodyHandle body = {});
    void DestroyCollider(ColliderHandle collider);
    bool IsValid(ColliderHandle collider) const;
    PhysicsUserData* UserData(ColliderHandle collider);
    BodyHandle ColliderBody(ColliderHandle collider) const;
    bool IsTrigger(ColliderHandle collider) const;
    void SetColliderEnabled(ColliderHandle collider, bool enabled);
    bool IsColliderEnabled(ColliderHandle collider) const;
    void SetColliderLocalPose(ColliderHandle collider, const Pose& localPose);

    // Joints. Returns an invalid handle when a body is missing or the two bodies are the same.
    JointHandle CreateJoint(const JointDesc& desc);
    void DestroyJoint(JointHandle joint);
    bool IsValid(JointHandle joint) const;
    PhysicsUserData* UserData(JointHandle joint);
    // bodyA and bodyB; second is invalid for a joint to the world.
    std::pair<BodyHandle, BodyHandle> JointBodies(JointHandle joint) const;
    void SetBreakForce(JointHandle joint, float force);
    float BreakForce(JointHandle joint) const;
    // The larger force the joint applied to either of its bodies in the last step, N; 0 for a joint
    // that can never break and was made without measureForce.
    float AppliedForce(JointHandle joint) const;
    void SetHingeMotor(JointHandle joint, bool enabled, float targetVelocity, float maxTorque);
    float HingeAngle(JointHandle joint) const;

private:
    std::unique_ptr<BulletContext> context_;
    std::unique_ptr<InputGuard> guard_;
    std::unique_ptr<ContactTracker> tracker_;
    std::unique_ptr<JointStore> joints_;
    std::unique_ptr<BodyStore> bodies_;
    std::vector<JointBreakReport> broken_;
    std::vector<BodyHandle> fallen_;
    std::uint64_t stepCount_ = 0;
    bool everHeldObjects_ = false;
    float killPlaneY_ = -50.0f;
};

}  // namespace gr
