#pragma once
#include "build/BodyPart.h"

namespace gr {

// Minimal block part: only the detached flag that the finish reads. The block rules replace it.
class Body : public BodyPart {
public:
    bool isDetuched = false;

    static void Fields(FieldTable<Body>& t) {
        t.Field("partId", &Body::partId).Field("partLvl", &Body::partLvl).Field("isDetuched", &Body::isDetuched);
    }
};

}  // namespace gr
