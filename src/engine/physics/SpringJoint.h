#pragma once
#include "engine/physics/Joint.h"

namespace gr {

// Slides along `axis` within [lower, upper] against a spring; every other axis is locked.
class SpringJoint : public Joint {
public:
    float lower = -0.1f;
    float upper = 0.1f;
    float stiffness = 2000.0f;
    float damping = 50.0f;
    // Frees rotation about `axis` as well (a wheel hub on its suspension).
    bool freeSpin = false;
    static void Fields(FieldTable<SpringJoint>& t) {
        AddFields(t);
        t.Field("lower", &SpringJoint::lower).Field("upper", &SpringJoint::upper).Field("stiffness", &SpringJoint::stiffness)
            .Field("damping", &SpringJoint::damping).Field("freeSpin", &SpringJoint::freeSpin);
    }

protected:
    JointDesc Describe(BodyHandle own, BodyHandle other) const override;
};

}  // namespace gr
