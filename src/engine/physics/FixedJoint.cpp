/*
 * Describes a fixed joint between two bodies at one anchor.
 */
#include "engine/physics/FixedJoint.h"

namespace gr {

JointDesc FixedJoint::Describe(BodyHandle own, BodyHandle other) const {
    return JointDesc::Fixed(own, other, WorldAnchor());
}

}  // namespace gr
