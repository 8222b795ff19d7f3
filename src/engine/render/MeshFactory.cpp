/*
 * Builds ready-made meshes by working out corner positions and handing them to a local
 * MeshBuilder, whose mesh is moved out at the end. The round solids start from a shared unit
 * icosphere, which is scaled or displaced while its vertices are still shared and only then split
 * into flat triangles. Normals therefore come from the final positions, not from the unit sphere.
 */
#include "engine/render/MeshFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/render/MeshBuilder.h"

namespace gr {
namespace {

struct IcoMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::array<std::uint32_t, 3>> faces;
};

// Subdivision only appends vertices, so an index keeps its place at higher levels: 0 to 11 are the
// icosahedron's corners, and the first step adds 30 edge midpoints for 42 in total.
IcoMesh Icosphere(int subdivisions) {
    // The golden ratio; with it, the twelve corners below form a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    IcoMesh m;
    m.vertices = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                  {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (glm::vec3& v : m.vertices) v = glm::normalize(v);
    m.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
               {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
               {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // The clamp bounds the fourfold growth: five steps already give 20 * 4^5 = 20480 faces.
    for (int s = 0; s < std::clamp(subdivisions, 0, 5); ++s) {
        // Two faces meet at an edge and both ask for its midpoint. Caching by edge gives them the
        // same vertex, so displacing it later cannot open a crack. The cache lasts one step, as
        // the next has new edges.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> midpoints;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Sorting makes a-b and b-a the same key. minmax returns references to the parameters,
            // which stay alive for the whole call, and the map stores its own copies.
            auto key = std::minmax(a, b);
            auto it = midpoints.find(key);
            if (it != midpoints.end()) return it->second;
            // Normalising pushes the midpoint from the flat edge out onto the unit sphere.
            m.vertices.push_back(glm::normalize(m.vertices[a] + m.vertices[b]));
            auto index = static_cast<std::uint32_t>(m.vertices.size() - 1);
            midpoints.emplace(key, index);
            return index;
        };
        std::vector<std::array<std::uint32_t, 3>> next;
        for (const auto& f : m.faces) {
            std::uint32_t ab = midpoint(f[0], f[1]);
            std::uint32_t bc = midpoint(f[1], f[2]);
            std::uint32_t ca = midpoint(f[2], f[0]);
            next.push_back({f[0], ab, ca});
            next.push_back({f[1], bc, ab});
            next.push_back({f[2], ca, bc});
            // The three triangles above keep the old corners; this one fills the middle,
            // completing four for one.
            next.push_back({ab, bc, ca});
        }
        m.faces = std::move(next);
    }
    return m;
}

Mesh EmitIco(const IcoMesh& ico, const glm::vec4& color) {
    MeshBuilder b;
    for (const auto& f : ico.faces) {
        const glm::vec3& p0 = ico.vertices[f[0]];
        const glm::vec3& p1 = ico.vertices[f[1]];
        const glm::vec3& p2 = ico.vertices[f[2]];
        // The corner sum points from the origin through the face's centroid, which is outward as
        // long as the surface surrounds the origin.
        b.Triangle(p0, p1, p2, color, p0 + p1 + p2);
    }
    return b.Take();
}

}  // namespace

Mesh MeshFactory::Box(const glm::vec3& size, const glm::vec4& color) {
    MeshBuilder b;
    b.Box(-size * 0.5f, size * 0.5f, color);
    return b.Take();
}

Mesh MeshFactory::BeveledBox(const glm::vec3& size, float bevel, const glm::vec4& color) {
    glm::vec3 h = size * 0.5f;
    // The limit leaves at least a third of the smallest side flat: a 3 x 3 x 1 box asked for a
    // bevel of 1 gets 1/3. Sides must not be negative, because clamp needs an upper bound no lower
    // than 0.
    float bv = std::clamp(bevel, 0.0f, std::min({size.x, size.y, size.z}) / 3.0f);
    if (bv <= 0.0f) return Box(size, color);
    // Each corner (signs s) contributes one vertex per face axis: the corner pulled in by the
    // bevel on the two other axes.
    auto vertex = [&](glm::vec3 s, int axis) {
        // For a box of side 2 with bevel 0.5, corner (1,1,1) on axis 0 gives (1, 0.5, 0.5): full
        // extent on the face's own axis, pulled in on the others.
        glm::vec3 p = s * (h - glm::vec3(bv));
        p[axis] = s[axis] * h[axis];
        return p;
    };
    MeshBuilder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            int u = (axis + 1) % 3;
            int v = (axis + 2) % 3;
            glm::vec3 s(0.0f);
            s[axis] = sign;
            glm::vec3 corners[4];
            // The sign pairs walk around the face, (-,-), (+,-), (+,+), (-,+), to give Quad its
            // corners in edge order.
            const float su[4] = {-1, 1, 1, -1};
            const float sv[4] = {-1, -1, 1, 1};
            for (int c = 0; c < 4; ++c) {
                s[u] = su[c];
                s[v] = sv[c];
                corners[c] = vertex(s, axis);
            }
            glm::vec3 outward(0.0f);
            outward[axis] = sign;
            b.Quad(corners[0], corners[1], corners[2], corners[3], color, outward);
        }
    }
    for (int k = 0; k < 3; ++k) {  // edges running along axis k
        int i = (k + 1) % 3;
        int j = (k + 2) % 3;
        for (float si : {-1.0f, 1.0f}) {
            for (float sj : {-1.0f, 1.0f}) {
                glm::vec3 lo(0.0f);
                lo[i] = si;
                lo[j] = sj;
                lo[k] = -1.0f;
                glm::vec3 hi = lo;
                hi[k] = 1.0f;
                glm::vec3 outward(0.0f);
                outward[i] = si;
                outward[j] = sj;
                // The chamfer joins the two faces that meet at this edge, using each face's own
                // vertex at both ends, so it shares positions with the flat faces. Its direction
                // is the diagonal between them.
                b.Quad(vertex(lo, i), vertex(lo, j), vertex(hi, j), vertex(hi, i), color, outward);
            }
        }
    }
    for (int c = 0; c < 8; ++c) {
        glm::vec3 s((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f, (c & 4) ? 1.0f : -1.0f);
        // The three vertices of a corner leave a triangular hole between its chamfers; the sign
        // vector points straight out through it.
        b.Triangle(vertex(s, 0), vertex(s, 1), vertex(s, 2), color, s);
    }
    return b.Take();
}

Mesh MeshFactory::Quad(const glm::vec2& size, const glm::vec4& color) {
    glm::vec2 h = size * 0.5f;
    MeshBuilder b;
    // This order has a +z cross product, so the builder swaps corners in both triangles to face
    // -z.
    b.Quad({-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}, color, {0, 0, -1});
    return b.Take();
}

Mesh MeshFactory::Cylinder(float radius, float length, int segments, const glm::vec4& sideColor,
                           const glm::vec4& capColor) {
    // Fewer than three segments cannot enclose a volume.
    segments = std::max(segments, 3);
    float z = length * 0.5f;
    MeshBuilder b;
    b.RingBand(segments, radius, -z, radius, z, sideColor);
    b.Disc(segments, radius, -z, -1.0f, [&](int) { return capColor; });
    b.Disc(segments, radius, z, 1.0f, [&](int) { return capColor; });
    return b.Take();
}

Mesh MeshFactory::Sphere(float radius, int subdivisions, const glm::vec4& color) {
    IcoMesh ico = Icosphere(subdivisions);
    for (glm::vec3& v : ico.vertices) v *= radius;
    return EmitIco(ico, color);
}

Mesh MeshFactory::DisplacedSphere(int subdivisions, const std::function<float(std::size_t)>& radiusOf,
                                  const glm::vec4& color) {
    IcoMesh ico = Icosphere(subdivisions);
    // The radius is asked once per shared vertex, so faces meeting there stay joined even when
    // radiusOf returns random values.
    for (std::size_t i = 0; i < ico.vertices.size(); ++i) ico.vertices[i] *= radiusOf(i);
    return EmitIco(ico, color);
}

}  // namespace gr
