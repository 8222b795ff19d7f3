#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;

// One square of the build grid: its coordinates, at most one part, and a block flag that is
// independent of occupancy. `isEmpty` is false exactly when `bodyPart` is set; every change
// keeps the two together.
class Cell : public Component {
public:
    int x = 0;
    int y = 0;
    Ref<BodyPart> bodyPart;
    bool isEmpty = true;
    bool isBLock = false;

    // World position of the square's centre.
    glm::vec3 Position() const;
    bool IsEmpty() const { return isEmpty; }
    bool IsBlock() const { return isBLock; }

    void Occupate(BodyPart* part);
    void Deoccupate();
    void Block() { isBLock = true; }
    void Unlock() { isBLock = false; }
    BodyPart* GetBodyPart() const { return bodyPart.Get(); }

    static void Fields(FieldTable<Cell>& t) { t.Field("x", &Cell::x).Field("y", &Cell::y); }
};

}  // namespace gr
