/*
 * Turns a renderer's shape fields into a shared mesh and computes the matrices it is drawn with.
 * Awake checks the description, then asks the render system for the mesh under DescriptionKey,
 * with BuildDescribed as the builder. Model caches the object's matrix combined with the local
 * offset and rotation, and DrawModel passes that to drawPose to be smoothed by alpha.
 */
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
#include "engine/render/ShapeRegistry.h"

namespace gr {
namespace {

ShapeParams ParamsOf(const MeshRenderer& r) {
    return ShapeParams{r.size, r.radius, r.length, r.segments, r.count, r.color, r.color2};
}

Mesh BuildDescribed(const MeshRenderer& r) {
    const std::string& s = r.shape;
    // Registered shapes come first, so one registered as "box" hides the built-in.
    // DescriptionProblem looks up in the same order, which keeps the check matched to the builder.
    if (const ShapeRegistry::Entry* registered = ShapeRegistry::Find(s)) return registered->build(ParamsOf(r));
    if (s == "box") return MeshFactory::Box(r.size, r.color);
    if (s == "beveledBox") return MeshFactory::BeveledBox(r.size, r.radius, r.color);
    if (s == "quad") return MeshFactory::Quad(glm::vec2(r.size), r.color);
    if (s == "cylinder") return MeshFactory::Cylinder(r.radius, r.length, r.segments, r.color, r.color2);
    if (s == "sphere") return MeshFactory::Sphere(r.radius, r.segments, r.color);
    Log::Warning("unknown mesh shape '{}' on {}", s, r.GetObject().Path());
    return MeshFactory::Box(r.size, r.color);
}

// The isfinite test turns away infinity, which would pass v > 0.
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Why a described mesh cannot be built as asked, or empty. A zero size would build a mesh with
// no faces (drawn as nothing, silently) and a huge segment count would build millions of them.
// A registered shape answers through its own check.
std::string DescriptionProblem(const MeshRenderer& r) {
    const std::string& s = r.shape;
    if (const ShapeRegistry::Entry* registered = ShapeRegistry::Find(s))
        return registered->check ? registered->check(ParamsOf(r)) : std::string();
    const bool usesSize = s == "box" || s == "beveledBox" || s == "quad";
    const bool usesZ = s == "box" || s == "beveledBox";
    // A quad has no depth: size (2, 1, 0) passes for it but is refused for a box.
    if (usesSize && (!Positive(r.size.x) || !Positive(r.size.y) || (usesZ && !Positive(r.size.z))))
        return "size must be positive";
    if ((s == "cylinder" || s == "sphere") && !Positive(r.radius)) return "radius must be positive";
    if (s == "cylinder" && !Positive(r.length)) return "length must be positive";
    if (s == "cylinder" && (r.segments < 3 || r.segments > ShapeRegistry::kMaxSegments))
        return fmt::format("segments must be 3 to {}", ShapeRegistry::kMaxSegments);
    return "";
}

}  // namespace

// Holds every field that ParamsOf hands to a builder. A new field that alters the geometry must be
// added here too, or renderers that differ in it would share one mesh. Tint, offset and rotation
// stay out because the builders don't read them.
std::string MeshRenderer::DescriptionKey() const {
    return fmt::format("{}|{},{},{}|{}|{}|{}|{}|{},{},{},{}|{},{},{},{}", shape, size.x, size.y, size.z, radius, length,
                       segments, count, color.x, color.y, color.z, color.w, color2.x, color2.y, color2.z, color2.w);
}

void MeshRenderer::Awake() {
    RenderSystem* rs = GetScene().Get<RenderSystem>();
    if (!rs) return;
    // A mesh set before Awake wins over the description, which is then not even checked.
    if (mesh_ == kInvalidMesh && !shape.empty()) {
        if (const std::string problem = DescriptionProblem(*this); !problem.empty()) {
            Log::Warning("MeshRenderer on {}: {}; nothing is drawn", GetObject().Path(), problem);
            // Leaves before Register, so the render system isn't given this renderer here.
            return;
        }
        mesh_ = rs->SharedMesh(DescriptionKey(), [this] { return BuildDescribed(*this); });
    }
    rs->Register(this);
}

glm::mat4 MeshRenderer::Model() const {
    const Transform& t = GetTransform();
    // Compares all the inputs of model_; anything new that feeds the matrix needs its own
    // comparison here.
    if (modelStamp_.Matches(t) && offset == modelOffset_ && rotation == modelRotation_) return model_;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), offset);
    // Rotation is applied to the mesh before the offset, so it turns about its own origin: with
    // offset (1, 0, 0) that origin stays at (1, 0, 0) whatever the rotation.
    if (rotation != glm::vec3(0.0f)) local *= glm::mat4_cast(EulerDegrees(rotation));
    model_ = t.LocalToWorld() * local;
    modelStamp_.Take(t);
    modelOffset_ = offset;
    modelRotation_ = rotation;
    return model_;
}

glm::mat4 MeshRenderer::DrawModel(float alpha) const {
    const Transform& t = GetTransform();
    // Unmoved since the last recorded step: the pose is the one the step ended at, no walk needed.
    if (drawPoseStamp.Matches(t)) return drawPose.SmoothedAtEnd(Model(), alpha);
    // The transform has changed since that step, so its present world pose goes into the
    // smoothing.
    glm::vec3 p;
    glm::quat r;
    t.WorldPose(p, r);
    return drawPose.Smoothed(Model(), p, r, alpha);
}

}  // namespace gr
