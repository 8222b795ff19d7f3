/*
 * Fixes a wheel to a neighbouring block and drives it by torque. Construct picks the block and
 * Connect makes the joint; Launch hands the three bodies to the physics, after which FixedUpdate
 * applies torque for as long as the joint holds. ReturnToCell undoes the drive by restoring the
 * pose and making the bodies kinematic again.
 */
#include "vehicle/Wheel.h"

#include <cmath>

#include "build/Cell.h"
#include "engine/core/Object.h"
#include "vehicle/Body.h"
#include "vehicle/PartFacing.h"
#include "engine/physics/FixedJoint.h"
#include "vehicle/PartJoints.h"
#include "vehicle/PartNeighbours.h"

namespace gr {

void Wheel::FixedUpdate() {
    RigidBody* wheel = wheelRb.Get();
    if (!wheel) return;
    // A wheel that came loose is not driven either.
    if (!isSpin || isDeactivated || !PartJoints::IsJoined(GetObject(), holding_)) {
        wheel->SetAngularVelocity(glm::vec3(0.0f));
        return;
    }
    // The turned direction is handed to the wheel body as a torque in its own axes.
    wheel->AddRelativeTorque(Rotation() * torqueDirection * speed);
}

void Wheel::TurnTo(const BodyPart* part) {
    if (!part) return;
    const glm::vec3 d = PartFacing::Offset(Position(), part->Position());
    const float b = d.y;
    const float c = d.x;
    glm::vec3 target;
    // The larger offset picks the axis, and a tie counts as horizontal: d = (0.1, 1) gives a
    // target of (0, -1, 0).
    if (std::abs(b) > std::abs(c)) target = b > 0.0f ? glm::vec3(0, -1, 0) : glm::vec3(0, 1, 0);
    else target = c > 0.0f ? glm::vec3(-1, 0, 0) : glm::vec3(1, 0, 0);
    GetTransform().SetRotation(PartFacing::UpOnto(target));
    rotation = Rotation();
}

void Wheel::Connect(BodyPart* part) {
    isDeactivated = false;
    // The old joint goes before the null check, so Connect(nullptr) leaves the wheel active but
    // unattached.
    if (FixedJoint* old = PartJoints::FirstFixed(GetObject())) PartJoints::Destroy(*old);
    if (!part) return;
    const glm::vec3 axis(0.0f, 0.0f, 1.0f);
    PartJoints::Add(*this, *part, jointForce, &axis);
}

void Wheel::ReturnToCell() {
    if (Cell* cell = GetCell()) SetPosition(cell->Position());
    GetTransform().SetRotation(rotation);
    for (RigidBody* body : {Rigidbody(), suspensionRb.Get(), wheelRb.Get()})
        if (body) body->SetKinematic(true);
}

void Wheel::Launch() {
    for (RigidBody* body : {wheelRb.Get(), suspensionRb.Get(), Rigidbody()})
        if (body) body->SetKinematic(false);
}

void Wheel::Construct() {
    Body* block = PartNeighbours::FirstBlock(GetCell());
    // With no block beside it, the wheel keeps its joint and its deactivated flag as they were.
    if (!block) return;
    isDeactivated = false;
    Connect(block);
}

}  // namespace gr
