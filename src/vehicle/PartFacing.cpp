/*
 * Turns the gap between two positions into a unit direction, and a direction into a mounting
 * rotation.
 */
#include "vehicle/PartFacing.h"

#include <glm/gtx/quaternion.hpp>

namespace gr {

glm::vec3 PartFacing::Offset(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 d = from - to;
    const float length = glm::length(d);
    // Coincident points would divide by zero and spread NaN into rotations.
    return length > 0.00001f ? d / length : glm::vec3(0.0f);
}

glm::quat PartFacing::UpOnto(const glm::vec3& target) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    if (glm::dot(up, target) < -0.9999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
    return glm::rotation(up, target);
}

}  // namespace gr
