/*
 * Describes a cone-twist joint between two bodies, converting the limits to radians: 45 degrees
 * becomes about 0.785.
 */
#include "engine/physics/ConeJoint.h"

namespace gr {

JointDesc ConeJoint::Describe(BodyHandle own, BodyHandle other) const {
    const float swing2 = swingLimit2 < 0.0f ? swingLimit : swingLimit2;
    return JointDesc::ConeTwist(own, other, WorldAnchor(), WorldAxis(), glm::radians(swingLimit), glm::radians(swing2),
                                glm::radians(twistLimit));
}

}  // namespace gr
