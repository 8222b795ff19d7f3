/*
 * Turns the hinge component's fields into the description that Joint::Create builds from, and
 * passes later motor changes on to a joint that already exists.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gr {

JointDesc HingeJoint::Describe(BodyHandle own, BodyHandle other) const {
    JointDesc d = JointDesc::Hinge(own, other, WorldAnchor(), WorldAxis());
    d.motor = useMotor;
    d.motorTargetVelocity = motorSpeed;
    d.motorMaxTorque = motorMaxTorque;
    d.limit = useLimits;
    // The fields hold degrees, the description radians: 90 becomes about 1.571.
    d.lowerAngle = glm::radians(lowerAngle);
    d.upperAngle = glm::radians(upperAngle);
    return d;
}

void HingeJoint::SetMotor(bool on, float speed, float maxTorque) {
    useMotor = on;
    motorSpeed = speed;
    motorMaxTorque = maxTorque;
    RigidBody* own = OwnBody();
    // Before creation only the fields change, and Describe reads them later.
    if (IsCreated() && own && own->World()) own->World()->SetHingeMotor(Handle(), on, speed, maxTorque);
}

}  // namespace gr
