/*
 * Joins a block to its neighbours and breaks it off on a hard hit. Connect builds the fixed
 * joints, Launch hands the block to the physics, and OnCollisionEnter reports impacts and may lead
 * through TakeDamage to Construction::BreakOff.
 */
#include "vehicle/Body.h"

#include "build/Cell.h"
#include "engine/core/Object.h"
#include "vehicle/Construction.h"
#include "engine/physics/FixedJoint.h"
#include "vehicle/PartJoints.h"
#include "vehicle/PartNeighbours.h"

namespace gr {

void Body::Connect(const std::vector<BodyPart*>& parts) {
    rotation = Rotation();
    for (BodyPart* part : parts)
        if (part) PartJoints::Add(*this, *part, jointForce);
}

void Body::Connect(const std::vector<Body*>& parts) {
    // A vector of Body pointers does not convert to one of BodyPart pointers, so the pointers are
    // copied.
    Connect(std::vector<BodyPart*>(parts.begin(), parts.end()));
}

void Body::Connect(BodyPart* part) {
    rotation = Rotation();
    if (FixedJoint* old = PartJoints::FirstFixed(GetObject())) PartJoints::Destroy(*old);
    if (part) PartJoints::Add(*this, *part, jointForce);
}

void Body::TakeDamage(float) {
    if (strength > 0.0f) return;
    if (Construction* vehicle = Construction::Instance.Get()) vehicle->BreakOff(this);
    isDetuched = true;
}

void Body::ReturnToCell() {
    // Restores the rotation saved by the last Connect, or the identity if there was none.
    GetTransform().SetRotation(rotation);
    if (Cell* cell = GetCell()) SetPosition(cell->Position());
    if (RigidBody* body = Rigidbody()) body->SetKinematic(true);
}

void Body::Launch() {
    if (RigidBody* body = Rigidbody()) body->SetKinematic(false);
}

void Body::Construct() {
    if (Body* block = PartNeighbours::FirstBlock(GetCell())) Connect(static_cast<BodyPart*>(block));
}

void Body::OnCollisionEnter(const Collision& collision) {
    const float impulse = glm::length(collision.impulse);
    // Reported before TakeDamage sets isDetuched, so the hit that breaks the block still counts.
    // With kBreakImpulse at 10, an impulse of 10 is only reported, while 12 also damages.
    if (Construction* vehicle = Construction::Instance.Get(); vehicle && !isDetuched) vehicle->ReportImpact(impulse, Position());
    if (impulse > kBreakImpulse) TakeDamage(impulse);
}

}  // namespace gr
