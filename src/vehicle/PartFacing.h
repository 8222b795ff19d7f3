#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gr {

// Which way a wheel or fan faces the block it is fixed to.
struct PartFacing {
    // `from` minus `to`, normalised; zero when the two are closer than 1e-5.
    static glm::vec3 Offset(const glm::vec3& from, const glm::vec3& to);
    // The shortest rotation taking world up (0, 1, 0) onto the unit vector `target`. Straight
    // down has no unique shortest rotation: the half turn about z is used, so that a part's z
    // axis (a wheel's axle, a propeller's blades' side) keeps pointing along +z in every mount
    // and every part stays in the vehicle's plane.
    static glm::quat UpOnto(const glm::vec3& target);
};

}  // namespace gr
