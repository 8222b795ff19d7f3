#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace gr {

using Json = nlohmann::json;
// Member order is part of stored records: keep declaration order.
using OrderedJson = nlohmann::ordered_json;

// A number that the target type holds: an integer (a whole float such as 3.0 counts) within int's
// range, or a finite value within float's range. Anything else is nullopt, never a conversion
// with undefined behaviour (1e30 into an int, 4294967297 wrapping to 1).
std::optional<int> JsonInt(const Json& j);
std::optional<long long> JsonInt64(const Json& j);
std::optional<float> JsonFloat(const Json& j);

// Vectors are arrays of numbers; a short or malformed array leaves the fallback in place.
glm::vec2 JsonVec2(const Json& j, glm::vec2 fallback = glm::vec2(0.0f));
glm::vec3 JsonVec3(const Json& j, glm::vec3 fallback = glm::vec3(0.0f));
glm::vec4 JsonVec4(const Json& j, glm::vec4 fallback = glm::vec4(0.0f));
Json ToJson(const glm::vec2& v);
Json ToJson(const glm::vec3& v);
Json ToJson(const glm::vec4& v);

// Parses text without throwing; nullopt on malformed input.
std::optional<Json> ParseJson(const std::string& text);
std::optional<OrderedJson> ParseOrderedJson(const std::string& text);
// Compact text (no spaces), members in their stored order.
std::string CompactJson(const OrderedJson& j);

// Rotation from Euler angles in degrees: about z, then x, then y.
glm::quat EulerDegrees(const glm::vec3& degrees);

}  // namespace gr
