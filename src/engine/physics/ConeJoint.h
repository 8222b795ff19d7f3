#pragma once
#include "engine/physics/Joint.h"

namespace gr {

// A ball and socket: the connected body swings off `axis` within a cone and twists about it within
// limits, all in degrees from the pose at creation. swingLimit2 below zero takes swingLimit (a round
// cone). For shoulders, hips and necks of a ragdoll.
class ConeJoint : public Joint {
public:
    float swingLimit = 45.0f;
    float swingLimit2 = -1.0f;
    float twistLimit = 20.0f;
    static void Fields(FieldTable<ConeJoint>& t) {
        AddFields(t);
        t.Field("swingLimit", &ConeJoint::swingLimit).Field("swingLimit2", &ConeJoint::swingLimit2)
            .Field("twistLimit", &ConeJoint::twistLimit);
    }

protected:
    JointDesc Describe(BodyHandle own, BodyHandle other) const override;
};

}  // namespace gr
