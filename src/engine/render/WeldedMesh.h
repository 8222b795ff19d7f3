#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace gr {

// A mesh's triangles over shared corners: corners with the same position and colour are merged,
// and normals are dropped. A renderer that draws these works out each triangle's normal from its
// corners' positions, which for a flat-shaded mesh is the face normal it stored; in exchange a
// corner used by several triangles is transformed once instead of once per triangle.
class WeldedMesh {
public:
    // Laid out as a vertex buffer: position, then colour.
    struct Corner {
        glm::vec3 position;
        glm::vec4 color;
    };

    // Triangles keep their order and their winding. Equal means bit for bit, so 0 and -0 stay apart
    // (harmless: only a missed merge).
    static WeldedMesh From(const Mesh& mesh);

    std::vector<Corner> corners;
    std::vector<std::uint32_t> indices;
};

}  // namespace gr
