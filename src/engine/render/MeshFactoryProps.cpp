// The extruded ground of a track profile.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"

namespace gr {

// Sweeps the profile along z: each pair of neighbouring points gives a top quad plus walls at the
// z ends, then two end caps and one bottom quad close the solid. A single point spans no segment,
// so such a profile yields an empty mesh.
Mesh MeshFactory::Extrusion(const std::vector<glm::vec2>& profile, float z0, float z1, float bottomY,
                            const ExtrusionStyle& style) {
    if (profile.size() < 2) {
        Log::Warning("MeshFactory::Extrusion: profile needs at least two points, got {}", profile.size());
        return {};
    }
    if (z0 > z1) std::swap(z0, z1);
    MeshBuilder b;
    // The band follows the surface but stops at the floor. With bandDepth 0.5 and bottomY 0, a
    // point at y 2 has its band end at 1.5, and one at y 0.3 at 0, which leaves its side quad
    // without height.
    auto bandBottom = [&](const glm::vec2& p) { return std::max(p.y - style.bandDepth, bottomY); };
    // Wall below one profile point between heights yTop and yBottom at both ends of z.
    auto wall = [&](const glm::vec2& p, const glm::vec2& q) {
        for (float z : {z0, z1}) {
            if (z == z0 && !style.wallAtZ0) continue;
            glm::vec3 outward(0, 0, z == z0 ? -1.0f : 1.0f);
            float pb = bandBottom(p);
            float qb = bandBottom(q);
            if (style.bandDepth > 0.0f) {
                b.Quad({p.x, p.y, z}, {q.x, q.y, z}, {q.x, qb, z}, {p.x, pb, z}, style.band, outward);
            }
            b.Quad({p.x, pb, z}, {q.x, qb, z}, {q.x, bottomY, z}, {p.x, bottomY, z}, style.side, outward);
        }
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2& p = profile[i];
        const glm::vec2& q = profile[i + 1];
        glm::vec2 d = q - p;
        // Perpendicular to the segment and as long as it: d = (2, 1) gives (-1, 2, 0).
        glm::vec3 up(-d.y, d.x, 0.0f);  // left of the direction of travel: above for +x
        b.Quad({p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}, style.top, up);
        wall(p, q);
    }
    auto endCap = [&](const glm::vec2& p, const glm::vec3& outward) {
        float pb = bandBottom(p);
        if (style.bandDepth > 0.0f) {
            b.Quad({p.x, p.y, z0}, {p.x, p.y, z1}, {p.x, pb, z1}, {p.x, pb, z0}, style.band, outward);
        }
        b.Quad({p.x, pb, z0}, {p.x, pb, z1}, {p.x, bottomY, z1}, {p.x, bottomY, z0}, style.side, outward);
    };
    glm::vec2 firstDir = profile[1] - profile[0];
    glm::vec2 lastDir = profile.back() - profile[profile.size() - 2];
    // The sign follows the end segments: a profile running towards +x faces its first cap to -x
    // and its last to +x, and one running the other way flips both.
    endCap(profile.front(), glm::vec3(-firstDir.x, 0.0f, 0.0f));
    endCap(profile.back(), glm::vec3(lastDir.x, 0.0f, 0.0f));
    float x0 = profile.front().x;
    float x1 = profile.back().x;
    // One quad is enough because every wall and cap ends at the same bottomY.
    b.Quad({x0, bottomY, z0}, {x1, bottomY, z0}, {x1, bottomY, z1}, {x0, bottomY, z1}, style.side, {0, -1, 0});
    return b.Take();
}

}  // namespace gr
