#include "engine/render/MeshRenderer.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderSystem.h"

namespace gr {
namespace {

Mesh BuildDescribed(const MeshRenderer& r) {
    const std::string& s = r.shape;
    if (s == "box") return MeshFactory::Box(r.size, r.color);
    if (s == "beveledBox") return MeshFactory::BeveledBox(r.size, r.radius, r.color);
    if (s == "quad") return MeshFactory::Quad(glm::vec2(r.size), r.color);
    if (s == "cylinder") return MeshFactory::Cylinder(r.radius, r.length, r.segments, r.color, r.color2);
    if (s == "wheel") return MeshFactory::Wheel(r.radius, r.length, r.segments, r.color, r.color2);
    if (s == "propeller") return MeshFactory::Propeller(r.count, r.radius, r.length, r.color, r.color2);
    if (s == "sphere") return MeshFactory::Sphere(r.radius, r.segments, r.color);
    if (s == "rock") return MeshFactory::Rock(r.radius, r.length, std::uint32_t(r.count), r.color);
    if (s == "coin") return MeshFactory::Coin(r.radius, r.length, r.color, r.color2);
    if (s == "figure") return MeshFactory::Figure(r.length);
    if (s == "arch") return MeshFactory::FinishArch(r.size.z, r.size.y);
    if (s == "flag") return MeshFactory::Flag(r.length, glm::vec2(r.size));
    Log::Warning("unknown mesh shape '{}' on {}", s, r.GetObject().Path());
    return MeshFactory::Box(r.size, r.color);
}

}  // namespace

std::string MeshRenderer::DescriptionKey() const {
    return fmt::format("{}|{},{},{}|{}|{}|{}|{}|{},{},{},{}|{},{},{},{}", shape, size.x, size.y, size.z, radius, length,
                       segments, count, color.x, color.y, color.z, color.w, color2.x, color2.y, color2.z, color2.w);
}

void MeshRenderer::Awake() {
    RenderSystem* rs = GetScene().Get<RenderSystem>();
    if (!rs) return;
    if (mesh_ == kInvalidMesh && !shape.empty()) mesh_ = rs->SharedMesh(DescriptionKey(), [this] { return BuildDescribed(*this); });
    rs->Register(this);
}

glm::mat4 MeshRenderer::Model() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), offset);
    if (rotation != glm::vec3(0.0f)) local *= glm::mat4_cast(EulerDegrees(rotation));
    return GetTransform().LocalToWorld() * local;
}

glm::mat4 MeshRenderer::DrawModel(float alpha) const {
    const Transform& t = GetTransform();
    return drawPose.Correction(t.Position(), t.Rotation(), alpha) * Model();
}

}  // namespace gr
