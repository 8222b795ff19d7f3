#include "engine/physics/JointStore.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"

namespace gr {
namespace {

// Fixed joints are soft at Bullet's own error reduction (0.2): a block vehicle sags and bends.
constexpr float kFixedStopErp = 0.8f;

std::unique_ptr<btTypedConstraint> MakeFixed(const JointDesc& d, btRigidBody& ra, btRigidBody& rb,
                                             const btTransform& fa, const btTransform& fb) {
    auto c = std::make_unique<btFixedConstraint>(ra, rb, fa, fb);
    const float erp = d.stopErp.value_or(kFixedStopErp);
    // Bullet takes this parameter for one axis at a time: three translations, then three
    // rotations.
    for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, erp, axis);
    return c;
}

std::unique_ptr<btTypedConstraint> MakeHinge(const JointDesc& d, btRigidBody& ra, btRigidBody& rb,
                                             const btTransform& fa, const btTransform& fb) {
    auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb, false);
    // Both frames coincide at creation, so the angle starts at zero and the limits count from that
    // pose. Without this call the hinge turns freely.
    if (d.limit) c->setLimit(d.lowerAngle, d.upperAngle);
    // Axis -1 selects the constraint's default axis, which for a hinge is its only turning axis.
    if (d.stopErp) c->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, -1);
    return c;
}

std::unique_ptr<btTypedConstraint> MakeSixDof(const JointDesc& d, btRigidBody& ra, btRigidBody& rb,
                                              const btTransform& fa, const btTransform& fb) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, fa, fb);
    for (int i = 0; i < 6; ++i) {
        const JointAxis& ax = d.axes[std::size_t(i)];
        c->setLimit(i, ax.lower, ax.upper);
        if (ax.spring) {
            c->enableSpring(i, true);
            // Without `false` Bullet silently caps stiffness and damping by the two masses, which
            // turns a wheel suspension to jelly.
            c->setStiffness(i, ax.stiffness, false);
            c->setDamping(i, ax.damping, false);
            c->setEquilibriumPoint(i, ax.equilibrium);
        }
        if (d.stopErp) c->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, i);
    }
    return c;
}

// Bullet's own cone-twist constraint kept light limbs of a fallen figure trembling at their limits
// for seconds; the six-axis joint with the two swing angles and the twist limited settles and
// sleeps. The cone becomes the region inside both swing limits.
std::unique_ptr<btTypedConstraint> MakeConeTwist(const JointDesc& d, btRigidBody& ra, btRigidBody& rb,
                                                 const btTransform& fa, const btTransform& fb) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, fa, fb);
    // Equal bounds lock the three translations, which leaves a ball and socket.
    for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0.0f, 0.0f);
    // Index 3 turns about the frame's x axis, which Create lines up with the twist axis. A
    // twistSpan of 0.5 allows -0.5 to 0.5 radians.
    c->setLimit(3, -d.twistSpan, d.twistSpan);
    c->setLimit(4, -d.swingSpan1, d.swingSpan1);
    c->setLimit(5, -d.swingSpan2, d.swingSpan2);
    if (d.stopErp)
        for (int axis = 0; axis < 6; ++axis) c->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, axis);
    return c;
}

}  // namespace

JointStore::JointStore(btDiscreteDynamicsWorld& world) : world_(world) {}

JointStore::~JointStore() {
    // The dynamics world holds bare pointers to the constraints, so they must leave it before the
    // pool frees them. That world must therefore outlive the store.
    joints_.ForEach([this](JointRecord& j) { SetInWorld(j, false); });
}

JointRecord* JointStore::Create(const JointDesc& d, BodyRecord& a, BodyRecord* b) {
    // Joint coordinates, motor and angle measure Bullet's body B against body A; against the world
    // the body goes second so that they read as the body's own motion.
    btRigidBody& ra = b ? *a.rigid : btTypedConstraint::getFixedBody();
    btRigidBody& rb = b ? *b->rigid : *a.rigid;
    btQuaternion rotation = ToBt(d.frame);
    // A hinge turns about the z axis of its frames.
    if (d.type == JointType::Hinge) rotation = shortestArcQuat(btVector3(0, 0, 1), ToBt(glm::normalize(d.axis)));
    // A cone twists about the x axis of its frames.
    if (d.type == JointType::ConeTwist) rotation = shortestArcQuat(btVector3(1, 0, 0), ToBt(glm::normalize(d.axis)));
    const btTransform jointFrame(rotation, ToBt(d.anchor));
    const btTransform frameA = ra.getWorldTransform().inverse() * jointFrame;
    const btTransform frameB = rb.getWorldTransform().inverse() * jointFrame;

    std::unique_ptr<btTypedConstraint> constraint;
    switch (d.type) {
        case JointType::Fixed: constraint = MakeFixed(d, ra, rb, frameA, frameB); break;
        case JointType::Hinge: constraint = MakeHinge(d, ra, rb, frameA, frameB); break;
        case JointType::SixDof: constraint = MakeSixDof(d, ra, rb, frameA, frameB); break;
        case JointType::ConeTwist: constraint = MakeConeTwist(d, ra, rb, frameA, frameB); break;
    }

    JointRecord& j = joints_.Create();
    j.type = d.type;
    j.constraint = std::move(constraint);
    j.a = &a;
    j.b = b;
    j.breakForce = d.breakForce;
    j.measureForce = d.measureForce;
    ApplyFeedback(j);
    j.collideConnected = d.collideConnected;
    j.userData = d.userData;
    a.joints.push_back(&j);
    if (b) b->joints.push_back(&j);
    if (d.type == JointType::Hinge && d.motor) SetHingeMotor(j, true, d.motorTargetVelocity, d.motorMaxTorque);
    RefreshPresence(a);
    return &j;
}

void JointStore::Destroy(JointRecord& j) {
    SetInWorld(j, false);
    // A sleeping body that the joint held (a plank hanging off another) must fall now.
    auto erase = [&j](BodyRecord* body) {
        if (!body) return;
        body->joints.erase(std::remove(body->joints.begin(), body->joints.end(), &j), body->joints.end());
        body->rigid->activate(true);
    };
    erase(j.a);
    erase(j.b);
    joints_.Destroy(j.handle);
}

void JointStore::DestroyAllOf(BodyRecord& body) {
    // Copied because Destroy erases from body.joints during the walk.
    const std::vector<JointRecord*> attached = body.joints;
    for (JointRecord* j : attached) Destroy(*j);
}

void JointStore::RefreshPresence(BodyRecord& body) {
    // A joint to the world depends on its one body alone. Joints already in the right state are
    // left untouched by SetInWorld.
    for (JointRecord* j : body.joints) SetInWorld(*j, j->a->inWorld && (!j->b || j->b->inWorld));
}

void JointStore::SetStepLength(float dt) {
    // An unchanged length returns early, since ApplyMotor also wakes the bodies and would keep
    // motorised ones from sleeping if it ran every step.
    if (dt == stepLength_) return;
    stepLength_ = dt;
    joints_.ForEach([this](JointRecord& j) {
        if (j.motor) ApplyMotor(j);
    });
}

void JointStore::SetHingeMotor(JointRecord& j, bool enabled, float targetVelocity, float maxTorque) {
    if (j.type != JointType::Hinge) return;
    j.motor = enabled;
    j.motorTargetVelocity = targetVelocity;
    j.motorMaxTorque = maxTorque;
    ApplyMotor(j);
}

void JointStore::ApplyMotor(JointRecord& j) {
    // The cast relies on SetHingeMotor turning away other joint types, so that the motor flag is
    // set on hinges only.
    auto& hinge = static_cast<btHingeConstraint&>(*j.constraint);
    // Torque times step length gives the impulse: 50 N·m over 0.02 s allows 1 N·m·s per step.
    hinge.enableAngularMotor(j.motor, j.motorTargetVelocity, j.motorMaxTorque * stepLength_);
    // A sleeping body would not respond to the new motor setting.
    j.a->rigid->activate();
    if (j.b) j.b->rigid->activate();
}

void JointStore::SetBreakForce(JointRecord& j, float force) {
    j.breakForce = force;
    ApplyFeedback(j);
}

void JointStore::ApplyFeedback(JointRecord& j) {
    const bool measured = j.measureForce || std::isfinite(j.breakForce);
    j.constraint->setJointFeedback(measured ? &j.feedback : nullptr);
    j.constraint->enableFeedback(measured);
    if (!measured) j.lastForce = 0.0f;
}

void JointStore::CollectBroken(std::vector<JointBreakReport>& out) {
    broken_.clear();
    joints_.ForEach([this](JointRecord& j) {
        if (!j.inWorld) return;
        if (j.constraint->isEnabled() && j.constraint->getJointFeedback()) {
            j.lastForce = std::max(j.feedback.m_appliedForceBodyA.length(), j.feedback.m_appliedForceBodyB.length());
            if (j.lastForce > j.breakForce) j.constraint->setEnabled(false);
        }
        if (!j.constraint->isEnabled()) broken_.push_back(&j);
    });
    for (JointRecord* j : broken_) {
        out.push_back(JointBreakReport{j->handle, j->a->handle, j->b ? j->b->handle : BodyHandle{}, j->userData,
                                       j->lastForce});
        Destroy(*j);
    }
}

void JointStore::SetInWorld(JointRecord& j, bool inWorld) {
    // Keeps a constraint from being added twice or removed when it is absent.
    if (j.inWorld == inWorld) return;
    if (inWorld) {
        // Bullet's second argument turns collisions between the linked bodies off, hence the
        // negation.
        world_.addConstraint(j.constraint.get(), !j.collideConnected);
    } else {
        world_.removeConstraint(j.constraint.get());
    }
    j.inWorld = inWorld;
}

}  // namespace gr
