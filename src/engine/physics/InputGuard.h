#pragma once
// Internal to engine/physics.
#include <array>

#include "engine/physics/PhysicsTypes.h"

namespace gr {

enum class GuardKind { Force, Torque, Velocity, Pose, Value, Count };

// Refuses non-finite input at the world's boundary. The first refusal of each kind is logged as a
// warning; later ones are dropped silently so a misbehaving caller cannot flood the log.
class InputGuard {
public:
    bool Accept(GuardKind kind, const glm::vec3& v);
    bool Accept(GuardKind kind, const glm::vec4& v);
    bool Accept(GuardKind kind, float v);
    bool Accept(const Pose& pose);

private:
    bool Refuse(GuardKind kind);
    std::array<bool, std::size_t(GuardKind::Count)> warned_{};
};

}  // namespace gr
