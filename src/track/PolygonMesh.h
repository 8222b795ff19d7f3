#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshRegistry.h"

namespace gr {

// One-shot builder: at start it gives the object a 2-D polygon collider whose outline is the
// object's mesh vertices in their stored order (z dropped), then removes itself. The vertices are
// taken as they are; what an outline that is not a simple polygon collides as is the collider's
// matter.
class PolygonMesh : public Component {
public:
    MeshId polymesh = kInvalidMesh;
    Ref<PolygonCollider2D> poly2d;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec2> vertices2d;

    static void Fields(FieldTable<PolygonMesh>& t) {}

    void Start() override;
};

}  // namespace gr
