/*
 * Scales the offset to the target to unit length, takes its parts along world y and x, and logs
 * both numbers and then the word for the larger. Depth along z shrinks both parts but never
 * decides the word.
 */
#include "track/Test.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace gr {
namespace {

constexpr float kMinDistance = 1e-5f;

// Offsets of kMinDistance or less count as zero, which avoids a division by zero when both objects
// share a place.
glm::vec3 UnitOrZero(const glm::vec3& d) {
    const float length = glm::length(d);
    return length > kMinDistance ? d / length : glm::vec3(0.0f);
}

float UpOf(const glm::vec3& d) { return glm::dot(UnitOrZero(d), glm::vec3(0.0f, 1.0f, 0.0f)); }
float RightOf(const glm::vec3& d) { return glm::dot(UnitOrZero(d), glm::vec3(1.0f, 0.0f, 0.0f)); }

}  // namespace

std::string Test::Numbers(const glm::vec3& d) { return fmt::format("{}|{}", UpOf(d), RightOf(d)); }

// Offset (3, 4, 0) has right 0.6 and up 0.8, so the answer is "up"; (3, 3, 0) is a tie and gives
// "right".
const char* Test::Direction(const glm::vec3& d) {
    const float up = UpOf(d);
    const float right = RightOf(d);
    // A tie goes to the horizontal answer, and a zero offset therefore to "left".
    if (std::fabs(right) < std::fabs(up)) return up > 0.0f ? "up" : "down";
    return right > 0.0f ? "right" : "left";
}

void Test::Update() {
    const Object* target = a.Get();
    if (!target) return;
    const glm::vec3 d = target->GetTransform().Position() - GetTransform().Position();
    Log::Info("{}", Numbers(d));
    Log::Info("{}", Direction(d));
}

}  // namespace gr
