/*
 * Converts between JSON and the engine's numbers, vectors and text without throwing on bad input.
 * Scalars go through WholeNumber or JsonFloat, which check the range before they cast, and ReadVec
 * builds vectors from JsonFloat, so the same limits hold for each element. Parsing reports
 * malformed text as nullopt.
 */
#include "engine/core/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace gr {
namespace {
// Fills a separate vector, so one bad element gives back the whole fallback and never a mix of
// both. Elements past N are ignored.
template <int N>
glm::vec<N, float> ReadVec(const Json& j, glm::vec<N, float> fallback) {
    if (!j.is_array() || int(j.size()) < N) return fallback;
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
        const std::optional<float> f = JsonFloat(j[i]);
        if (!f) return fallback;
        v[i] = *f;
    }
    return v;
}

template <typename T>
std::optional<T> WholeNumber(const Json& j) {
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    // Must come before the signed case, because the library's is_number_integer is also true for
    // unsigned values, and one above the int64 range would turn negative there. For int,
    // 4294967297 exceeds 2147483647 and gives nullopt.
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        if (u > std::uint64_t(hi)) return std::nullopt;
        return T(u);
    }
    if (j.is_number_integer()) {
        const std::int64_t i = j.get<std::int64_t>();
        if (i < std::int64_t(lo) || i > std::int64_t(hi)) return std::nullopt;
        return T(i);
    }
    // For int, 2147483647.0 passes and 2147483648.0 is refused, as the upper bound is exclusive.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Bounds as doubles that are exact (-2^31 and 2^31, or -2^63 and 2^63), so the cast below
        // is always defined; hi itself may not be exact in a double.
        if (!std::isfinite(d) || d != std::trunc(d) || d < double(lo) || d >= -double(lo)) return std::nullopt;
        return T(d);
    }
    return std::nullopt;
}
}  // namespace

std::optional<int> JsonInt(const Json& j) { return WholeNumber<int>(j); }
std::optional<long long> JsonInt64(const Json& j) { return WholeNumber<long long>(j); }

std::optional<float> JsonFloat(const Json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // Checked while still a double: 1e39 is finite here but has no float value.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return float(d);
}

glm::vec2 JsonVec2(const Json& j, glm::vec2 fallback) { return ReadVec<2>(j, fallback); }
glm::vec3 JsonVec3(const Json& j, glm::vec3 fallback) { return ReadVec<3>(j, fallback); }
glm::vec4 JsonVec4(const Json& j, glm::vec4 fallback) {
    if (j.is_array() && j.size() == 3) {
        glm::vec3 v = ReadVec<3>(j, glm::vec3(fallback));
        return glm::vec4(v, 1.0f);
    }
    return ReadVec<4>(j, fallback);
}
Json ToJson(const glm::vec2& v) { return Json::array({v.x, v.y}); }
Json ToJson(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }

std::optional<Json> ParseJson(const std::string& text) {
    // The false turns exceptions off; the parser then returns a discarded value, which is tested
    // next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<OrderedJson> ParseOrderedJson(const std::string& text) {
    OrderedJson j = OrderedJson::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

// Invalid UTF-8 is written as the replacement character, where the default handler would throw.
// Valid non-ASCII text stays unescaped.
std::string CompactJson(const OrderedJson& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

glm::quat EulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first. With (90, 0, 90), the x axis turns to y about z, then to z
    // about x; the reverse order would leave it at y.
    return qy * qx * qz;
}

}  // namespace gr
