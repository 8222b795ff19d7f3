/*
 * Records or clears the occupant of a cell; moving the part there is the part's own job.
 */
#include "build/Cell.h"

#include "build/BodyPart.h"
#include "engine/core/Transform.h"

namespace gr {

glm::vec3 Cell::Position() const { return GetTransform().Position(); }

void Cell::Occupate(BodyPart* part) {
    bodyPart = part;
    isEmpty = false;
}

void Cell::Deoccupate() {
    bodyPart = nullptr;
    isEmpty = true;
}

}  // namespace gr
