#include "build/BodyPart.h"

#include "build/Cell.h"
#include "build/Constructor.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "vehicle/Construction.h"

namespace gr {

glm::vec3 BodyPart::Position() const { return GetTransform().Position(); }
glm::quat BodyPart::Rotation() const { return GetTransform().Rotation(); }

void BodyPart::Awake() { rb.Reset(GetObject().GetComponent<RigidBody>()); }

// A part never falls or collides as a physical body while building. A part merged in the frame
// the drive began was handed to the physics before this first hook ran; pinning it then would
// leave the whole vehicle hanging in the air from it.
void BodyPart::Start() {
    if (const Construction* vehicle = Construction::Instance.Get(); vehicle && vehicle->isReady) return;
    if (RigidBody* body = rb.Get()) body->SetKinematic(true);
}

// The vehicle forgets the part and cuts every joint between it and the rest.
void BodyPart::OnJointBreak(const JointBreak&) {
    if (Construction* vehicle = Construction::Instance.Get()) vehicle->BreakOff(this);
}

Cell* BodyPart::GetCell() const { return currentCell.Get(); }

void BodyPart::SetPosition(const glm::vec3& worldPosition) { GetTransform().SetPosition(worldPosition); }

void BodyPart::MoveTo(const Cell* cell) {
    if (cell) SetPosition(cell->Position());
}

void BodyPart::LeaveCell(Cell* cell) {
    if (!cell) return;
    const BodyPart* holder = cell->GetBodyPart();
    if (holder == this || holder == nullptr) cell->Deoccupate();
}

void BodyPart::Occupy(Cell* cell) {
    LeaveCell(currentCell.Get());
    currentCell.Reset(cell);
    cell->Occupate(this);
    MoveTo(cell);
}

void BodyPart::SendBack() {
    if (currentCell) MoveTo(currentCell.Get());
    else DestroyPart();
}

void BodyPart::PutInCell(Cell* cell) {
    if (!cell) return;
    // First, so a blocked cell neither receives a part nor lets it merge.
    if (cell->IsBlock()) {
        SendBack();
        return;
    }
    BodyPart* lying = cell->GetBodyPart();
    // A cell still marked taken by a part that is gone counts as empty.
    if (cell->IsEmpty() || !lying) {
        Occupy(cell);
        return;
    }
    if (CanMerge(lying)) Merge(lying);
    else SendBack();
}

bool BodyPart::CanMerge(const BodyPart* part) const {
    return nexLvlPart && part && part != this && part->partId == partId && part->partLvl == partLvl;
}

void BodyPart::Merge(BodyPart* other) {
    if (!nexLvlPart || !other || other == this || other->partId != partId || other->partLvl != partLvl) return;
    Cell* target = other->GetCell();
    Object* created = GetScene().Instantiate(*nexLvlPart.Get());
    BodyPart* merged = created ? created->GetComponent<BodyPart>() : nullptr;
    if (!merged) {
        // Both parts stay as they were rather than vanish into nothing.
        Log::Error("BodyPart: next level {} of part {}/{} is not a part; no merge", nexLvlPart.Get()->Path(), partId,
                   partLvl);
        if (created) GetScene().Destroy(created);
        SendBack();
        return;
    }
    if (Constructor* editor = Constructor::Instance.Get(); editor && target) editor->PlayMergeEffect(target->Position());
    // Added before the two are removed, so merging the last two blocks never crashes the vehicle.
    if (Construction* vehicle = Construction::Instance.Get()) {
        vehicle->AddPart(merged);
        vehicle->RemovePart(other);
        vehicle->RemovePart(this);
    }
    DestroyPart();
    other->DestroyPart();
    if (target) merged->PutInCell(target);
}

void BodyPart::DestroyPart() {
    LeaveCell(currentCell.Get());
    currentCell.Reset();
    GetScene().Destroy(&GetObject());
}

}  // namespace gr
