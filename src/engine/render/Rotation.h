#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace gr {

// Rotation helpers in the engine's axes: x right, y up, z forward (left-handed view). Angles are
// in degrees; a positive angle about x tips the forward axis down, about y turns it towards +x.

// Rotation by Euler angles applied about z first, then x, then y (q = qy * qx * qz).
glm::quat Euler(const glm::vec3& degrees);
inline glm::quat Euler(float x, float y, float z) { return Euler(glm::vec3(x, y, z)); }

// Inverse of Euler: angles in [0, 360) that rebuild the same rotation.
glm::vec3 EulerAngles(const glm::quat& rotation);

glm::quat AngleAxis(float degrees, const glm::vec3& axis);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible. A zero
// forward gives identity; a forward parallel to up picks another up.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Shortest rotation taking direction `from` onto `to` (opposite vectors turn 180 degrees about an
// axis perpendicular to both).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Axes of a rotation.
inline glm::vec3 Forward(const glm::quat& q) { return q * glm::vec3(0, 0, 1); }
inline glm::vec3 Up(const glm::quat& q) { return q * glm::vec3(0, 1, 0); }
inline glm::vec3 Right(const glm::quat& q) { return q * glm::vec3(1, 0, 0); }

}  // namespace gr
