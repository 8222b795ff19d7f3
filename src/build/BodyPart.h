#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class Cell;

// Minimal base of the vehicle's parts: just the identity, the cell and the flags that the grid,
// the finish and the controller read. The placing and merging rules replace this.
class BodyPart : public Component {
public:
    int partId = 0;
    int partLvl = 0;
    Ref<Cell> currentCell;
    float jointForce = 0.0f;
    bool isDeactivated = false;

    virtual void ReturnToCell() {}
    virtual void Launch() {}
    virtual void Construct() {}

    static void Fields(FieldTable<BodyPart>& t) {
        t.Field("partId", &BodyPart::partId).Field("partLvl", &BodyPart::partLvl).Field("jointForce", &BodyPart::jointForce);
    }
};

}  // namespace gr
