#pragma once
#include "build/Cell.h"
#include "build/BodyPart.h"

namespace gr {

// Minimal block part: the detached flag that the finish reads and plain physics hand-over. The
// block rules replace it.
class Body : public BodyPart {
public:
    bool isDetuched = false;

    static void Fields(FieldTable<Body>& t) {
        AddFields(t);
        t.Field("isDetuched", &Body::isDetuched);
    }
    void ReturnToCell() override {
        if (Cell* cell = GetCell()) SetPosition(cell->Position());
        if (RigidBody* body = Rigidbody()) body->SetKinematic(true);
    }
    void Launch() override {
        if (RigidBody* body = Rigidbody()) body->SetKinematic(false);
    }
    void Construct() override {}
};

}  // namespace gr
