#include "build/BodyPart.h"

#include "build/Cell.h"
#include "build/Constructor.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "vehicle/Construction.h"

namespace gr {

glm::vec3 BodyPart::Position() const { return GetTransform().Position(); }
glm::quat BodyPart::Rotation() const { return GetTransform().Rotation(); }

void BodyPart::Awake() { rb.Reset(GetObject().GetComponent<RigidBody>()); }

// A part never falls or collides as a physical body while building.
void BodyPart::Start() {
    if (RigidBody* body = rb.Get()) body->SetKinematic(true);
}

void BodyPart::OnJointBreak(const JointBreak&) {
    Construction* vehicle = Construction::Instance.Get();
    if (!vehicle) return;
    vehicle->RemovePart(this);
    vehicle->DetuchPart(this);
}

Cell* BodyPart::GetCell() const { return currentCell.Get(); }
void BodyPart::SetCurrentCell(Cell* cell) { currentCell.Reset(cell); }

void BodyPart::SetPosition(const glm::vec3& worldPosition) { GetTransform().SetPosition(worldPosition); }

void BodyPart::MoveTo(const Cell* cell) {
    if (cell) SetPosition(cell->Position());
}

void BodyPart::Occupy(Cell* cell) {
    if (Cell* old = currentCell.Get()) old->Deoccupate();
    currentCell.Reset(cell);
    cell->Occupate(this);
    MoveTo(cell);
}

void BodyPart::PutInCell(Cell* cell) {
    if (!cell) return;
    if (cell->IsBlock()) {
        // Without a cell of its own a part has nowhere to go back to; a new part is dropped.
        if (currentCell) MoveTo(currentCell.Get());
        else DestroyPart();
        return;
    }
    if (cell->IsEmpty()) {
        Occupy(cell);
        return;
    }
    BodyPart* lying = cell->GetBodyPart();
    if (CanMerge(lying)) {
        Merge(lying);
    } else if (currentCell) {
        MoveTo(currentCell.Get());
    } else {
        DestroyPart();
    }
}

bool BodyPart::CanMerge(const BodyPart* part) const {
    return nexLvlPart && part && part != this && part->partId == partId && part->partLvl == partLvl;
}

void BodyPart::Merge(BodyPart* other) {
    if (!nexLvlPart || !other || other->partId != partId || other->partLvl != partLvl) return;
    Cell* target = other->GetCell();
    Object* created = GetScene().Instantiate(*nexLvlPart.Get());
    BodyPart* merged = created ? created->GetComponent<BodyPart>() : nullptr;
    if (Constructor* editor = Constructor::Instance.Get(); editor && target) editor->PlayMergeEffect(target->Position());
    Construction* vehicle = Construction::Instance.Get();
    if (vehicle && merged) vehicle->AddPart(merged);
    if (vehicle) {
        vehicle->RemovePart(other);
        vehicle->RemovePart(this);
    }
    DestroyPart();
    other->DestroyPart();
    if (merged && target) merged->PutInCell(target);
}

void BodyPart::DestroyPart() {
    if (Cell* cell = currentCell.Get()) cell->Deoccupate();
    currentCell.Reset();
    GetScene().Destroy(&GetObject());
}

}  // namespace gr
