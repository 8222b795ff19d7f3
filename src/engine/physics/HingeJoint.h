#pragma once
#include "engine/physics/Joint.h"

namespace gr {

// Turns about `axis`; with useLimits only between lowerAngle and upperAngle (degrees from the pose
// at creation, of the connected body against this one).
class HingeJoint : public Joint {
public:
    bool useMotor = false;
    float motorSpeed = 0.0f;     // rad/s
    float motorMaxTorque = 0.0f;
    bool useLimits = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    static void Fields(FieldTable<HingeJoint>& t) {
        AddFields(t);
        t.Field("useMotor", &HingeJoint::useMotor).Field("motorSpeed", &HingeJoint::motorSpeed)
            .Field("motorMaxTorque", &HingeJoint::motorMaxTorque).Field("useLimits", &HingeJoint::useLimits)
            .Field("lowerAngle", &HingeJoint::lowerAngle).Field("upperAngle", &HingeJoint::upperAngle);
    }
    void SetMotor(bool on, float speed, float maxTorque);

protected:
    JointDesc Describe(BodyHandle own, BodyHandle other) const override;
};

}  // namespace gr
