#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/physics/RigidBody.h"

namespace gr {

class Cell;

// The common base of the vehicle's parts (blocks, wheels, fans): identity in the catalogue, the
// cell it lies in on the build grid, its rigid body, and the build rules for placing and merging.
class BodyPart : public Component {
public:
    int partId = 0;
    int partLvl = 0;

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

    // Occupies the cell, merges with an equal part lying there, goes back, or is destroyed.
    void PutInCell(Cell* cell);
    Cell* GetCell() const;
    bool CanMerge(const BodyPart* part) const;
    void Merge(BodyPart* part);
    void SetPosition(const glm::vec3& worldPosition);
    void DestroyPart();
    void Deactivate() { isDeactivated = true; }
    // Builds on the grid only: the cell this part was last put into, without touching the grid.
    void SetCurrentCell(Cell* cell);

    void Awake() override;
    void Start() override;
    void OnJointBreak(const JointBreak& info) override;

protected:
    float jointForce = 0.0f;
    TemplateRef nexLvlPart;
    Ref<RigidBody> rb;
    Ref<Cell> currentCell;
    bool isDeactivated = true;

private:
    void MoveTo(const Cell* cell);
    void Occupy(Cell* cell);
};

}  // namespace gr
