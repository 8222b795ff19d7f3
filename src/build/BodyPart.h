#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/physics/RigidBody.h"

namespace gr {

class Cell;

// The common base of the vehicle's parts (blocks, wheels, fans): identity in the catalogue, the
// cell it lies in on the build grid, its rigid body, and the build rules for placing and merging.
// Two parts are equal for merging when kind and level match; identity otherwise is the object.
class BodyPart : public Component {
protected:
    // Break force of every joint the part makes when the vehicle is assembled.
    float jointForce = 0.0f;

private:
    // What two parts equal to this one merge into; none at the kind's highest level.
    TemplateRef nexLvlPart;

public:
    int partId = 0;
    int partLvl = 0;

protected:
    Ref<RigidBody> rb;
    // None for a part just created and not yet put anywhere.
    Ref<Cell> currentCell;
    // The part kinds clear it when joined to a block; set again at the end of a won level.
    bool isDeactivated = true;

public:
    // Every part kind's field table starts with these.
    static void AddFields(auto& t) {
        t.Field("jointForce", &BodyPart::jointForce).Field("nexLvlPart", &BodyPart::nexLvlPart)
            .Field("partId", &BodyPart::partId).Field("partLvl", &BodyPart::partLvl);
    }

    RigidBody* Rigidbody() const { return rb.Get(); }
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    float JointForce() const { return jointForce; }
    bool IsDeactivated() const { return isDeactivated; }
    const Template* NextLevelTemplate() const { return nexLvlPart.Get(); }

    // Back to the build state: at the cell's centre, in the kind's stored orientation, physics off.
    virtual void ReturnToCell() = 0;
    // Physics on for every rigid body of the part.
    virtual void Launch() = 0;
    // A breakable joint to the first neighbouring block, if there is one.
    virtual void Construct() = 0;

    // Occupies the cell, merges with an equal part lying there, goes back to its own cell, or,
    // for a part that never had a cell, is destroyed. A blocked cell takes nothing.
    void PutInCell(Cell* cell);
    Cell* GetCell() const;
    bool CanMerge(const BodyPart* part) const;
    // Replaces this part and `part` (lying in its cell) by one part of the next level in that
    // cell. Refused, with the drop sent back, when the next level cannot be created.
    void Merge(BodyPart* part);
    // World position; the rotation is left alone.
    void SetPosition(const glm::vec3& worldPosition);
    // Empties the part's cell, then destroys the part's object (end of frame).
    void DestroyPart();
    void Deactivate() { isDeactivated = true; }

    void Awake() override;
    void Start() override;
    void OnJointBreak(const JointBreak& info) override;

private:
    void MoveTo(const Cell* cell);
    void Occupy(Cell* cell);
    // Where a refused drop goes: back to its own cell, or away when it never had one.
    void SendBack();
    // Empties `cell` if this part is what it holds (or it holds a part that is gone).
    void LeaveCell(Cell* cell);
};

}  // namespace gr
