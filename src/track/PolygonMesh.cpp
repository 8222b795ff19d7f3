#include "track/PolygonMesh.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace gr {
namespace {

const Mesh* SharedMesh(Scene& scene, MeshId id) {
    RenderSystem* render = scene.Get<RenderSystem>();
    return render && id != kInvalidMesh ? render->GetRenderer().Meshes().Get(id) : nullptr;
}

}  // namespace

void PolygonMesh::Start() {
    const MeshRenderer* filter = GetObject().GetComponent<MeshRenderer>();
    polymesh = filter ? filter->Mesh() : kInvalidMesh;
    if (const Mesh* mesh = SharedMesh(GetScene(), polymesh)) vertices = mesh->positions;
    else Log::Warning("PolygonMesh {}: no mesh to take the outline from", GetObject().Path());
    vertices2d.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) vertices2d[i] = glm::vec2(vertices[i].x, vertices[i].y);
    // The outline goes in before the collider wakes, so it is built once, from these points.
    auto collider = std::make_unique<PolygonCollider2D>();
    collider->points = vertices2d;
    poly2d.Reset(static_cast<PolygonCollider2D*>(GetObject().AddComponent(std::move(collider))));
    // Gone for every lookup from now on; the scene frees it at the end of the frame, since this
    // very call is still running on it.
    GetScene().Destroy(this);
}

}  // namespace gr
