#pragma once
// Internal to engine/physics.
#include <optional>

#include "engine/physics/PhysicsReports.h"

class btCollisionWorld;

namespace gr {

class RayQuery {
public:
    // The first collider along from -> to; triggers only when asked.
    static std::optional<RayHit> Closest(const btCollisionWorld& world, const glm::vec3& from, const glm::vec3& to,
                                         bool hitTriggers);
};

}  // namespace gr
