/*
 * Ties shape names such as "wheel" and "flag" to the mesh builders in PartMeshes and PropMeshes.
 * Each registration hands ShapeRegistry two functions over the same ShapeParams: one builds the
 * mesh, the other returns a problem text, empty when the values are usable. The small helpers hold
 * checks that several shapes share, and the particle effects are registered last.
 */
#include "game/GameLooks.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/render/ShapeRegistry.h"
#include "game/Effects.h"
#include "track/PropMeshes.h"
#include "vehicle/PartMeshes.h"

namespace gr {

namespace {

constexpr int kMaxBlades = 64;

// The finite test is there for infinity, which would pass the comparison; NaN fails both.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// The fields each look reads, checked before it is built: a zero size would draw nothing.
std::string NeedsRadius(const ShapeParams& p) { return Positive(p.radius) ? "" : "radius must be positive"; }
std::string NeedsLength(const ShapeParams& p) { return Positive(p.length) ? "" : "length must be positive"; }
// Reports one problem at a time: with both values bad, only the radius text comes back.
std::string NeedsRadiusAndLength(const ShapeParams& p) {
    std::string problem = NeedsRadius(p);
    return problem.empty() ? NeedsLength(p) : problem;
}

}  // namespace

void RegisterGameLooks() {
    ShapeRegistry::Register(
        "wheel", [](const ShapeParams& p) { return PartMeshes::Wheel(p.radius, p.length, p.segments, p.color, p.color2); },
        [](const ShapeParams& p) {
            if (std::string problem = NeedsRadiusAndLength(p); !problem.empty()) return problem;
            if (p.segments < 3 || p.segments > ShapeRegistry::kMaxSegments)
                return fmt::format("segments must be 3 to {}", ShapeRegistry::kMaxSegments);
            // Spelled as std::string because a lambda's returns must all deduce one type; a bare
            // "" would not compile beside the strings above.
            return std::string();
        });
    ShapeRegistry::Register(
        "propeller", [](const ShapeParams& p) { return PartMeshes::Propeller(p.count, p.radius, p.length, p.color, p.color2); },
        [](const ShapeParams& p) {
            if (std::string problem = NeedsRadius(p); !problem.empty()) return problem;
            if (p.count < 1 || p.count > kMaxBlades) return fmt::format("count must be 1 to {}", kMaxBlades);
            return std::string();
        });
    // Only the radius is checked. The count is converted to unsigned, so -1 reaches Rock as
    // 4294967295.
    ShapeRegistry::Register(
        "rock", [](const ShapeParams& p) { return PropMeshes::Rock(p.radius, p.length, std::uint32_t(p.count), p.color); },
        NeedsRadius);
    ShapeRegistry::Register(
        "coin", [](const ShapeParams& p) { return PropMeshes::Coin(p.radius, p.length, p.color, p.color2); },
        NeedsRadiusAndLength);
    ShapeRegistry::Register("figure", [](const ShapeParams& p) { return PropMeshes::Figure(p.length); }, NeedsLength);
    // Reads only z and y of the size, so x may hold anything, zero included.
    ShapeRegistry::Register(
        "arch", [](const ShapeParams& p) { return PropMeshes::FinishArch(p.size.z, p.size.y); },
        [](const ShapeParams& p) { return Positive(p.size.y) && Positive(p.size.z) ? "" : "size must be positive"; });
    ShapeRegistry::Register(
        "flag", [](const ShapeParams& p) { return PropMeshes::Flag(p.length, glm::vec2(p.size)); },
        [](const ShapeParams& p) {
            if (!Positive(p.size.x) || !Positive(p.size.y)) return std::string("size must be positive");
            return NeedsLength(p);
        });

    Effects::Register();
}

}  // namespace gr
