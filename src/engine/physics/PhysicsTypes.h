#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gr {

// A plain value naming one thing inside a PhysicsWorld: a slot index and the slot's generation.
// Once the thing is destroyed the handle reads as invalid (PhysicsWorld::IsValid) and every call
// taking it does nothing; a default handle is never valid. Handles of different worlds must not be
// mixed.
template <typename Tag>
struct PhysicsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    std::uint64_t Key() const { return (std::uint64_t(generation) << 32) | index; }
    friend bool operator==(const PhysicsHandle&, const PhysicsHandle&) = default;
};

using BodyHandle = PhysicsHandle<struct BodyHandleTag>;
using ColliderHandle = PhysicsHandle<struct ColliderHandleTag>;
using JointHandle = PhysicsHandle<struct JointHandleTag>;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation = glm::identity<glm::quat>();
};

enum class Axis { X, Y, Z };

}  // namespace gr

namespace std {
template <typename Tag>
struct hash<gr::PhysicsHandle<Tag>> {
    size_t operator()(const gr::PhysicsHandle<Tag>& h) const noexcept { return hash<uint64_t>{}(h.Key()); }
};
}  // namespace std
