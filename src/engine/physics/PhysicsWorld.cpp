/*
 * Turns calls made with plain handles into work on Bullet objects. A call looks its handle up in
 * the body or joint store; a stale handle finds no record, so setters do nothing and getters
 * return a neutral value. Numbers from the caller pass the guard before they reach Bullet. Step
 * advances the simulation by one step and then gathers its reports: contacts and triggers are read
 * in place from the tracker, while broken joints and fallen bodies are handed over once. Joints
 * depend on their bodies, so code that takes a body out of the world or destroys it must deal with
 * its joints too.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BodyStore.h"
#include "engine/physics/BulletContext.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/InputGuard.h"
#include "engine/physics/JointStore.h"
#include "engine/physics/RayQuery.h"

namespace gr {
namespace {

const PhysicsUserData kNoUserData{};

// Callers run this only after the guard has accepted the pose. The position passes unchanged; the
// rotation is scaled to unit length, so a quaternion with w = 2 and the rest 0 becomes the
// identity.
Pose Normalized(const Pose& p) { return Pose{p.position, glm::normalize(p.rotation)}; }

// Also false for null, so callers test for a stale handle and a kinematic body in one go before
// pushing a body with forces or velocities.
bool Dynamic(const BodyRecord* b) { return b && !b->kinematic; }

}  // namespace

// Members are initialised in the order the class declares them, not the order written here:
// context_ has to be declared before joints_ and bodies_, whose stores are built on its world.
PhysicsWorld::PhysicsWorld()
    : context_(std::make_unique<BulletContext>()),
      guard_(std::make_unique<InputGuard>()),
      tracker_(std::make_unique<ContactTracker>()),
      joints_(std::make_unique<JointStore>(context_->World())),
      bodies_(std::make_unique<BodyStore>(context_->World())) {}

PhysicsWorld::~PhysicsWorld() {
    // Constraints hold references to bodies, and everything must leave the Bullet world before it goes.
    joints_.reset();
    bodies_.reset();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (guard_->Accept(GuardKind::Value, gravity)) context_->World().setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(context_->World().getGravity()); }

void PhysicsWorld::SetSolverIterations(int iterations) {
    // Zero or a negative count becomes 1, so the solver runs at least one pass.
    context_->World().getSolverInfo().m_numIterations = std::max(1, iterations);
}

int PhysicsWorld::SolverIterations() const { return context_->World().getSolverInfo().m_numIterations; }

void PhysicsWorld::SetKillPlaneY(float y) {
    if (guard_->Accept(GuardKind::Value, y)) killPlaneY_ = y;
}

float PhysicsWorld::KillPlaneY() const { return killPlaneY_; }

void PhysicsWorld::Step(float dt) {
    // A refused, zero or negative dt leaves everything as it was: the step count does not rise and
    // the reports of the previous step stay readable.
    if (!guard_->Accept(GuardKind::Value, dt) || dt <= 0.0f) return;
    // Has to precede the simulation, because motor impulses are derived from dt: a torque of 10
    // N·m over 0.02 s is 0.2 N·m·s.
    joints_->SetStepLength(dt);
    tracker_->BeginStep();
    // maxSubSteps 0: exactly one step of dt, whatever dt is. The caller keeps the clock.
    context_->World().stepSimulation(dt, 0);
    // Reads the contacts while the bodies that made them are still in the world; the kill-plane
    // pass further down takes bodies out.
    tracker_->EndStep(context_->Dispatcher());
    ++stepCount_;
    joints_->CollectBroken(broken_);
    bodies_->FollowBodies();
    std::vector<BodyRecord*> below;
    // The list is complete before the first body is removed, so the removals cannot disturb the
    // search.
    bodies_->CollectBelow(killPlaneY_, below);
    for (BodyRecord* b : below) {
        bodies_->SetInWorld(*b, false);
        // Must follow SetInWorld, since a joint's presence is worked out from its bodies. The
        // fallen body itself is not destroyed here, so the handle queued next can still be
        // resolved by whoever takes it.
        joints_->RefreshPresence(*b);
        fallen_.push_back(b->handle);
    }
}

std::uint64_t PhysicsWorld::StepCount() const { return stepCount_; }

// A view of the tracker's own list, not a copy; take a copy of anything needed after the next
// step.
std::span<const ContactReport> PhysicsWorld::Contacts() const { return tracker_->Contacts(); }

std::span<const TriggerReport> PhysicsWorld::Triggers() const { return tracker_->Triggers(); }

// Moves the list out and leaves an empty one, so each break is delivered once.
std::vector<JointBreakReport> PhysicsWorld::TakeBrokenJoints() { return std::exchange(broken_, {}); }

std::vector<BodyHandle> PhysicsWorld::TakeFallenBodies() { return std::exchange(fallen_, {}); }

std::optional<RayHit> PhysicsWorld::RayCast(const glm::vec3& from, const glm::vec3& to, bool hitTriggers) const {
    // A ray whose ends coincide has no direction and counts as a miss.
    if (!guard_->Accept(GuardKind::Value, from) || !guard_->Accept(GuardKind::Value, to) || from == to) {
        return std::nullopt;
    }
    return RayQuery::Closest(context_->World(), from, to, hitTriggers);
}


BodyHandle PhysicsWorld::CreateBody(const BodyDesc& desc) {
    // The mass is left out of this check because a bad one is replaced below, whereas any other
    // bad number here refuses the whole body. The four scalars share one vector so that a single
    // call covers them.
    const bool finite = guard_->Accept(desc.pose) && guard_->Accept(GuardKind::Velocity, desc.linearVelocity) &&
                        guard_->Accept(GuardKind::Velocity, desc.angularVelocity) &&
                        guard_->Accept(GuardKind::Value, desc.inertiaScale) &&
                        guard_->Accept(GuardKind::Value, glm::vec4(desc.linearDamping, desc.angularDamping,
                                                                   desc.friction, desc.restitution));
    if (!finite) return {};
    BodyDesc d = desc;
    d.pose = Normalized(desc.pose);
    // Only the size of the scale counts: -2 becomes 2.
    d.inertiaScale = glm::abs(desc.inertiaScale);
    // Written as a negated test so that NaN is caught along with infinity, zero and negative
    // values; all of them become 1 kg.
    if (!(std::isfinite(d.mass) && d.mass > 0.0f)) {
        Log::Warning("physics: body mass {} is not positive, using 1 kg", d.mass);
        d.mass = 1.0f;
    }
    // Destroying the body does not clear this, because a Bullet world that has held objects no
    // longer behaves quite like a new one.
    everHeldObjects_ = true;
    return bodies_->CreateBody(d).handle;
}

// Order matters: the joints go first because their constraints refer to the body, then the tracker
// drops the colliders while the body's list of them can still be walked, and the record goes last.
void PhysicsWorld::DestroyBody(BodyHandle h) {
    BodyRecord* b = bodies_->Get(h);
    if (!b) return;
    joints_->DestroyAllOf(*b);
    for (ColliderRecord* c : b->colliders) tracker_->Forget(*c);
    bodies_->DestroyBody(*b);
}

bool PhysicsWorld::IsValid(BodyHandle h) const { return bodies_->Get(h) != nullptr; }

PhysicsUserData* PhysicsWorld::UserData(BodyHandle h) {
    BodyRecord* b = bodies_->Get(h);
    return b ? &b->userData : nullptr;
}

// Returns copies of the handles, triggers included, so the caller may destroy colliders while
// looping over the result.
std::vector<ColliderHandle> PhysicsWorld::BodyColliders(BodyHandle h) const {
    std::vector<ColliderHandle> out;
    if (const BodyRecord* b = bodies_->Get(h)) {
        for (const ColliderRecord* c : b->colliders) out.push_back(c->handle);
    }
    return out;
}

std::vector<JointHandle> PhysicsWorld::BodyJoints(BodyHandle h) const {
    std::vector<JointHandle> out;
    if (const BodyRecord* b = bodies_->Get(h)) {
        for (const JointRecord* j : b->joints) out.push_back(j->handle);
    }
    return out;
}

void PhysicsWorld::SetBodyEnabled(BodyHandle h, bool enabled) {
    BodyRecord* b = bodies_->Get(h);
    if (!b) return;
    bodies_->SetInWorld(*b, enabled);
    joints_->RefreshPresence(*b);
}

bool PhysicsWorld::IsBodyEnabled(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b && b->inWorld;
}

void PhysicsWorld::SetKinematic(BodyHandle h, bool kinematic) {
    if (BodyRecord* b = bodies_->Get(h)) bodies_->SetKinematic(*b, kinematic);
}

bool PhysicsWorld::IsKinematic(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b && b->kinematic;
}

// Unlike CreateBody, a bad mass is not replaced: the body keeps the one it has.
void PhysicsWorld::SetMass(BodyHandle h, float mass) {
    BodyRecord* b = bodies_->Get(h);
    if (!b || !guard_->Accept(GuardKind::Value, mass)) return;
    if (mass <= 0.0f) {
        Log::Warning("physics: ignored a body mass of {} kg", mass);
        return;
    }
    bodies_->SetMass(*b, mass);
}

// Zero marks a stale handle; CreateBody and SetMass pass on only positive masses.
float PhysicsWorld::Mass(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b ? b->mass : 0.0f;
}

void PhysicsWorld::SetInertiaScale(BodyHandle h, const glm::vec3& scale) {
    BodyRecord* b = bodies_->Get(h);
    if (b && guard_->Accept(GuardKind::Value, scale)) bodies_->SetInertiaScale(*b, glm::abs(scale));
}

void PhysicsWorld::SetPose(BodyHandle h, const Pose& pose) {
    BodyRecord* b = bodies_->Get(h);
    if (b && guard_->Accept(pose)) bodies_->SetPose(*b, ToBt(Normalized(pose)));
}

// A stale handle gives the origin with no rotation, which a real body could have too; IsValid
// tells them apart.
Pose PhysicsWorld::GetPose(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b ? ToPose(b->rigid->getWorldTransform()) : Pose{};
}

void PhysicsWorld::MoveKinematic(BodyHandle h, const Pose& pose) {
    BodyRecord* b = bodies_->Get(h);
    if (b && guard_->Accept(pose)) bodies_->MoveKinematic(*b, ToBt(Normalized(pose)));
}

void PhysicsWorld::SetLinearVelocity(BodyHandle h, const glm::vec3& v) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Velocity, v)) return;
    // Bullet stores a velocity as given, so the factor is applied here to keep locked axes still:
    // (3, 4, 5) with a factor of (1, 1, 0) gives (3, 4, 0).
    b->rigid->setLinearVelocity(ToBt(v) * b->rigid->getLinearFactor());
    // Setting a velocity does not wake a sleeping body, and a sleeping body is not moved.
    b->rigid->activate();
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b ? ToGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyHandle h, const glm::vec3& w) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Velocity, w)) return;
    b->rigid->setAngularVelocity(ToBt(w) * b->rigid->getAngularFactor());
    b->rigid->activate();
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b ? ToGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

// The force adds up in the body until the next step uses and clears it, so a steady push needs a
// call before every step. 10 N on 2 kg over 0.02 s adds 0.1 m/s.
void PhysicsWorld::AddForce(BodyHandle h, const glm::vec3& force) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Force, force)) return;
    b->rigid->applyCentralForce(ToBt(force));
    b->rigid->activate();
}

void PhysicsWorld::AddForceAtPosition(BodyHandle h, const glm::vec3& force, const glm::vec3& point) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Force, force) || !guard_->Accept(GuardKind::Force, point)) return;
    // Bullet wants the arm from the body's centre in world axes, not a world point. With the body
    // at (1, 0, 0) and the point at (2, 0, 0), the arm is (1, 0, 0), and a force of (0, 10, 0)
    // yields a torque of (0, 0, 10).
    b->rigid->applyForce(ToBt(force), ToBt(point) - b->rigid->getWorldTransform().getOrigin());
    b->rigid->activate();
}

void PhysicsWorld::AddTorque(BodyHandle h, const glm::vec3& torque) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Torque, torque)) return;
    b->rigid->applyTorque(ToBt(torque));
    b->rigid->activate();
}

void PhysicsWorld::AddRelativeTorque(BodyHandle h, const glm::vec3& torque) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Torque, torque)) return;
    // The basis turns the torque from body axes to world axes: on a body rotated 90 degrees about
    // Z, (5, 0, 0) acts as (0, 5, 0).
    b->rigid->applyTorque(b->rigid->getWorldTransform().getBasis() * ToBt(torque));
    b->rigid->activate();
}

// Changes the velocity at once, whatever the step length: 10 N·s on 2 kg adds 5 m/s.
void PhysicsWorld::AddImpulse(BodyHandle h, const glm::vec3& impulse) {
    BodyRecord* b = bodies_->Get(h);
    if (!Dynamic(b) || !guard_->Accept(GuardKind::Force, impulse)) return;
    b->rigid->applyCentralImpulse(ToBt(impulse));
    b->rigid->activate();
}

void PhysicsWorld::SetDamping(BodyHandle h, float linear, float angular) {
    BodyRecord* b = bodies_->Get(h);
    // Both values must pass before either is applied.
    if (b && guard_->Accept(GuardKind::Value, linear) && guard_->Accept(GuardKind::Value, angular)) {
        b->rigid->setDamping(linear, angular);
    }
}

void PhysicsWorld::SetFriction(BodyHandle h, float friction) {
    BodyRecord* b = bodies_->Get(h);
    if (b && guard_->Accept(GuardKind::Value, friction)) b->rigid->setFriction(friction);
}

void PhysicsWorld::SetRestitution(BodyHandle h, float restitution) {
    BodyRecord* b = bodies_->Get(h);
    if (b && guard_->Accept(GuardKind::Value, restitution)) b->rigid->setRestitution(restitution);
}

void PhysicsWorld::SetPlanar(BodyHandle h, bool planar) {
    if (BodyRecord* b = bodies_->Get(h)) bodies_->SetPlanar(*b, planar);
}

bool PhysicsWorld::IsPlanar(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b && b->planar;
}

void PhysicsWorld::SetNeverSleep(BodyHandle h, bool neverSleep) {
    if (BodyRecord* b = bodies_->Get(h)) bodies_->SetNeverSleep(*b, neverSleep);
}

bool PhysicsWorld::IsSleeping(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    // A body that Bullet merely marks as ready to sleep still counts as awake.
    return b && b->rigid->getActivationState() == ISLAND_SLEEPING;
}


// Bullet's count of seconds spent below the sleeping thresholds. Activating the body resets it, so
// the velocity, force, torque and impulse calls above restart the count.
float PhysicsWorld::StillTime(BodyHandle h) const {
    const BodyRecord* b = bodies_->Get(h);
    return b ? b->rigid->getDeactivationTime() : 0.0f;
}

ColliderHandle PhysicsWorld::CreateCollider(const ColliderDesc& desc, BodyHandle body) {
    BodyRecord* b = nullptr;
    // An empty handle asks for a static collider. A handle that is set but stale is refused
    // instead, or the collider would silently become static geometry.
    if (body) {
        b = bodies_->Get(body);
        if (!b) {
            Log::Warning("physics: collider refused: its body no longer exists");
            return {};
        }
    }
    if (!guard_->Accept(desc.localPose) ||
        !guard_->Accept(GuardKind::Value, glm::vec4(desc.friction, desc.restitution, 0.0f, 0.0f))) {
        return {};
    }
    ColliderDesc d = desc;
    d.localPose = Normalized(desc.localPose);
    everHeldObjects_ = true;
    ColliderRecord* c = bodies_->CreateCollider(d, b);
    return c ? c->handle : ColliderHandle{};
}

void PhysicsWorld::DestroyCollider(ColliderHandle h) {
    ColliderRecord* c = bodies_->Get(h);
    if (!c) return;
    // The tracker needs the record, so it has to let go before the store destroys it.
    tracker_->Forget(*c);
    bodies_->DestroyCollider(*c);
}

bool PhysicsWorld::IsValid(ColliderHandle h) const { return bodies_->Get(h) != nullptr; }

PhysicsUserData* PhysicsWorld::UserData(ColliderHandle h) {
    ColliderRecord* c = bodies_->Get(h);
    return c ? &c->userData : nullptr;
}

// Empty for a static collider as well as for a stale handle.
BodyHandle PhysicsWorld::ColliderBody(ColliderHandle h) const {
    const ColliderRecord* c = bodies_->Get(h);
    return c ? BodyOf(*c) : BodyHandle{};
}

bool PhysicsWorld::IsTrigger(ColliderHandle h) const {
    const ColliderRecord* c = bodies_->Get(h);
    return c && c->trigger;
}

void PhysicsWorld::SetColliderEnabled(ColliderHandle h, bool enabled) {
    if (ColliderRecord* c = bodies_->Get(h)) bodies_->SetColliderEnabled(*c, enabled);
}

// The collider's own switch; whether its body is in the world is recorded separately.
bool PhysicsWorld::IsColliderEnabled(ColliderHandle h) const {
    const ColliderRecord* c = bodies_->Get(h);
    return c && c->enabled;
}

void PhysicsWorld::SetColliderLocalPose(ColliderHandle h, const Pose& localPose) {
    ColliderRecord* c = bodies_->Get(h);
    if (c && guard_->Accept(localPose)) bodies_->SetColliderLocalPose(*c, Normalized(localPose));
}


JointHandle PhysicsWorld::CreateJoint(const JointDesc& desc) {
    BodyRecord* a = bodies_->Get(desc.bodyA);
    BodyRecord* b = desc.bodyB ? bodies_->Get(desc.bodyB) : nullptr;
    // An empty body B means the world, but a stale one is refused rather than pinned to the world.
    // The last test catches a body joined to itself.
    if (!a || (desc.bodyB && !b) || a == b) {
        Log::Warning("physics: joint refused: it needs body A and a different body B or the world");
        return {};
    }
    const bool finite = guard_->Accept(GuardKind::Value, desc.anchor) && guard_->Accept(GuardKind::Value, desc.axis) &&
                        guard_->Accept(Pose{desc.anchor, desc.frame});
    if (!finite) return {};
    // Only these two types are refused for a missing axis; for others a zero axis passes.
    if ((desc.type == JointType::Hinge || desc.type == JointType::ConeTwist) && glm::length(desc.axis) < 1e-6f) {
        Log::Warning("physics: joint refused: joint axis has no length");
        return {};
    }
    // An infinite break force is legitimate, so the ordinary check cannot decide here; it is
    // called only once NaN is certain, and its answer is not used.
    if (std::isnan(desc.breakForce)) {
        guard_->Accept(GuardKind::Value, desc.breakForce);
        return {};
    }
    JointDesc d = desc;
    d.frame = glm::normalize(desc.frame);
    JointRecord* j = joints_->Create(d, *a, b);
    return j ? j->handle : JointHandle{};
}

void PhysicsWorld::DestroyJoint(JointHandle h) {
    if (JointRecord* j = joints_->Get(h)) joints_->Destroy(*j);
}

bool PhysicsWorld::IsValid(JointHandle h) const { return joints_->Get(h) != nullptr; }

PhysicsUserData* PhysicsWorld::UserData(JointHandle h) {
    JointRecord* j = joints_->Get(h);
    return j ? &j->userData : nullptr;
}

// The second handle is empty when the joint holds its body to the world; both are empty for a
// stale joint.
std::pair<BodyHandle, BodyHandle> PhysicsWorld::JointBodies(JointHandle h) const {
    const JointRecord* j = joints_->Get(h);
    if (!j) return {};
    return {j->a->handle, j->b ? j->b->handle : BodyHandle{}};
}

void PhysicsWorld::SetBreakForce(JointHandle h, float force) {
    JointRecord* j = joints_->Get(h);
    // Infinity is the normal "unbreakable"; only NaN is refused.
    if (!j || std::isnan(force)) {
        if (j) guard_->Accept(GuardKind::Value, force);
        return;
    }
    joints_->SetBreakForce(*j, force);
}

float PhysicsWorld::BreakForce(JointHandle h) const {
    const JointRecord* j = joints_->Get(h);
    return j ? j->breakForce : 0.0f;
}

float PhysicsWorld::AppliedForce(JointHandle h) const {
    const JointRecord* j = joints_->Get(h);
    return j ? j->lastForce : 0.0f;
}

void PhysicsWorld::SetHingeMotor(JointHandle h, bool enabled, float targetVelocity, float maxTorque) {
    JointRecord* j = joints_->Get(h);
    if (!j || !guard_->Accept(GuardKind::Velocity, targetVelocity) || !guard_->Accept(GuardKind::Torque, maxTorque)) {
        return;
    }
    // The torque is a limit without direction, so -5 is taken as 5; the sign of the target
    // velocity sets which way the hinge turns.
    joints_->SetHingeMotor(*j, enabled, targetVelocity, std::abs(maxTorque));
}

float PhysicsWorld::HingeAngle(JointHandle h) const {
    const JointRecord* j = joints_->Get(h);
    // The cast below is valid only for a hinge, so this test must stay ahead of it. The angle is
    // in radians, and 0 may also be a real reading.
    if (!j || j->type != JointType::Hinge) return 0.0f;
    return static_cast<btHingeConstraint&>(*j->constraint).getHingeAngle();
}

}  // namespace gr
