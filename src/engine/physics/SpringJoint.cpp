#include "engine/physics/SpringJoint.h"

#include <glm/gtx/quaternion.hpp>

namespace gr {

JointDesc SpringJoint::Describe(BodyHandle own, BodyHandle other) const {
    // The joint frame's x axis is the slide axis.
    const glm::quat frame = glm::rotation(glm::vec3(1, 0, 0), WorldAxis());
    JointDesc d = JointDesc::Spring(own, other, WorldAnchor(), frame, 0, lower, upper, stiffness, damping);
    if (freeSpin) {
        d.axes[3].lower = 1.0f;
        d.axes[3].upper = -1.0f;
    }
    return d;
}

}  // namespace gr
