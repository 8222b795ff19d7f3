#include "engine/render/MeshRenderer.h"

#include <cmath>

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

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Why a described mesh cannot be built as asked, or empty. A zero size would build a mesh with
// no faces (drawn as nothing, silently) and a huge segment count would build millions of them.
std::string DescriptionProblem(const MeshRenderer& r) {
    constexpr int kMaxSegments = 512;
    constexpr int kMaxBlades = 64;
    const std::string& s = r.shape;
    const bool usesX = s == "box" || s == "beveledBox" || s == "quad" || s == "flag";
    const bool usesY = usesX || s == "arch";
    const bool usesZ = s == "box" || s == "beveledBox" || s == "arch";
    if ((usesX && !Positive(r.size.x)) || (usesY && !Positive(r.size.y)) || (usesZ && !Positive(r.size.z)))
        return "size must be positive";
    const bool round = s == "cylinder" || s == "wheel" || s == "propeller" || s == "sphere" || s == "rock" || s == "coin";
    if (round && !Positive(r.radius)) return "radius must be positive";
    if ((s == "cylinder" || s == "wheel" || s == "coin" || s == "figure" || s == "flag") &&
        !Positive(r.length))
        return "length must be positive";
    if ((s == "cylinder" || s == "wheel") && (r.segments < 3 || r.segments > kMaxSegments))
        return fmt::format("segments must be 3 to {}", kMaxSegments);
    if (s == "propeller" && (r.count < 1 || r.count > kMaxBlades)) return fmt::format("count must be 1 to {}", kMaxBlades);
    return "";
}

}  // namespace

std::string MeshRenderer::DescriptionKey() const {
    return fmt::format("{}|{},{},{}|{}|{}|{}|{}|{},{},{},{}|{},{},{},{}", shape, size.x, size.y, size.z, radius, length,
                       segments, count, color.x, color.y, color.z, color.w, color2.x, color2.y, color2.z, color2.w);
}

void MeshRenderer::Awake() {
    RenderSystem* rs = GetScene().Get<RenderSystem>();
    if (!rs) return;
    if (mesh_ == kInvalidMesh && !shape.empty()) {
        if (const std::string problem = DescriptionProblem(*this); !problem.empty()) {
            Log::Warning("MeshRenderer on {}: {}; nothing is drawn", GetObject().Path(), problem);
            return;
        }
        mesh_ = rs->SharedMesh(DescriptionKey(), [this] { return BuildDescribed(*this); });
    }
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
