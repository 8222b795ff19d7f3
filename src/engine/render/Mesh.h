#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace gr {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

// Triangle mesh data as the renderer and a static collider read it. Factory meshes are flat
// shaded: every triangle has its own three vertices carrying the face normal. The GL renderer
// lights each triangle by its own plane and reads no normals, so a mesh it draws must be flat
// shaded. Triangles are wound so that cross(b - a, c - a) points out of the surface (clockwise as
// seen from the front through the left-handed camera).
class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    std::size_t VertexCount() const { return positions.size(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return indices.empty(); }

    // True when every array matches positions and every index is in range.
    bool IsValid() const;
    Bounds ComputeBounds() const;

    // Appends another mesh moved by `transform` (normals follow the rotation and scale).
    void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Multiplies every vertex colour.
    void Tint(const glm::vec4& factor);
};

}  // namespace gr
