/*
 * Drives the thrust part: while spinning, active and still joined, it pushes its body and twists
 * the separate propeller body in each physics step. TurnTo supplies the flow direction for both;
 * until that is set, force and torque are zero. Connect supplies the joint that FixedUpdate
 * demands before it pushes.
 */
#include "vehicle/Fan.h"

#include <cmath>

#include "build/Cell.h"
#include "engine/core/Object.h"
#include "vehicle/Body.h"
#include "vehicle/PartFacing.h"
#include "engine/physics/FixedJoint.h"
#include "vehicle/PartJoints.h"
#include "vehicle/PartNeighbours.h"

namespace gr {

glm::vec3 Fan::WorldThrust() const { return Rotation() * flowDirection * force; }

void Fan::FixedUpdate() {
    // A fan that came loose would push itself along for ever.
    if (!isSpin || isDeactivated || !PartJoints::IsJoined(GetObject(), holding_)) return;
    if (RigidBody* body = Rigidbody()) body->AddForce(WorldThrust());
    if (RigidBody* propeller = fanRb.Get()) propeller->AddRelativeTorque(flowDirection * fanSpeed);
}

void Fan::TurnTo(const BodyPart* part) {
    if (!part) return;
    const glm::vec3 d = PartFacing::Offset(Position(), part->Position());
    const float b = d.y;
    const float c = d.x;
    glm::vec3 target;
    // A tie between the axes counts as sideways. Left of its block the offset is (-1, 0, 0): up
    // turns to -x and the flow is local -y, so a positive force still pushes towards +x.
    if (std::abs(b) > std::abs(c) && b > 0.0f) {
        flowDirection = {0, 1, 0};
        target = {0, 1, 0};
    } else if (std::abs(b) > std::abs(c)) {
        flowDirection = {0, -1, 0};
        target = {0, -1, 0};
    } else if (c > 0.0f) {
        flowDirection = {0, 1, 0};
        target = {1, 0, 0};
    } else {
        flowDirection = {0, -1, 0};
        target = {-1, 0, 0};
    }
    GetTransform().SetRotation(PartFacing::UpOnto(target));
    rotation = Rotation();
}

void Fan::Connect(BodyPart* part) {
    isDeactivated = false;
    // A null part still cuts the old joint and adds none.
    if (FixedJoint* old = PartJoints::FirstFixed(GetObject())) PartJoints::Destroy(*old);
    if (part) PartJoints::Add(*this, *part, jointForce);
}

void Fan::ReturnToCell() {
    if (Cell* cell = GetCell()) SetPosition(cell->Position());
    GetTransform().SetRotation(rotation);
    if (RigidBody* body = Rigidbody()) body->SetKinematic(true);
}

void Fan::Launch() {
    if (RigidBody* body = Rigidbody()) body->SetKinematic(false);
}

void Fan::Construct() {
    if (Body* block = PartNeighbours::FirstBlock(GetCell())) Connect(block);
}

}  // namespace gr
