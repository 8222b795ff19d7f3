/*
 * A joint without settings of its own; its field table holds what the base class adds.
 */
#pragma once
#include "engine/physics/Joint.h"

namespace gr {

class FixedJoint : public Joint {
public:
    static void Fields(FieldTable<FixedJoint>& t) { AddFields(t); }

protected:
    JointDesc Describe(BodyHandle own, BodyHandle other) const override;
};

}  // namespace gr
