#pragma once
#include "engine/physics/Joint.h"

namespace gr {

class HingeJoint : public Joint {
public:
    bool useMotor = false;
    float motorSpeed = 0.0f;     // rad/s
    float motorMaxTorque = 0.0f;
    static void Fields(FieldTable<HingeJoint>& t) {
        AddFields(t);
        t.Field("useMotor", &HingeJoint::useMotor).Field("motorSpeed", &HingeJoint::motorSpeed)
            .Field("motorMaxTorque", &HingeJoint::motorMaxTorque);
    }
    void SetMotor(bool on, float speed, float maxTorque);

protected:
    JointDesc Describe(BodyHandle own, BodyHandle other) const override;
};

}  // namespace gr
