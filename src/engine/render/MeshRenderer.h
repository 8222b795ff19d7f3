#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/TransformStamp.h"
#include "engine/render/DrawPose.h"
#include "engine/render/MeshRegistry.h"

namespace gr {

// Draws one mesh at its object's pose. The mesh is either described by fields (shape and sizes,
// generated once and shared by every renderer with the same description) or set from code.
// shape: box, beveledBox, quad, cylinder, sphere, or a name registered in ShapeRegistry.
class MeshRenderer : public Component {
public:
    std::string shape = "box";
    glm::vec3 size{1.0f};
    float radius = 0.5f;
    float length = 1.0f;
    int segments = 16;
    int count = 3;  // propeller blades
    glm::vec4 color{1.0f};
    glm::vec4 color2{0.3f, 0.3f, 0.3f, 1.0f};  // second colour where a shape has one
    glm::vec4 tint{1.0f};
    glm::vec3 offset{0.0f};  // local offset of the mesh from the object
    glm::vec3 rotation{0.0f};  // local Euler degrees of the mesh

    static void Fields(FieldTable<MeshRenderer>& t) {
        t.Field("shape", &MeshRenderer::shape).Field("size", &MeshRenderer::size).Field("radius", &MeshRenderer::radius)
            .Field("length", &MeshRenderer::length).Field("segments", &MeshRenderer::segments)
            .Field("count", &MeshRenderer::count).Field("color", &MeshRenderer::color)
            .Field("color2", &MeshRenderer::color2).Field("tint", &MeshRenderer::tint)
            .Field("offset", &MeshRenderer::offset).Field("rotation", &MeshRenderer::rotation);
    }

    void Awake() override;
    // A mesh made by code (the track); replaces the described one.
    void SetMesh(MeshId id) { mesh_ = id; }
    MeshId Mesh() const { return mesh_; }
    // Kept from the last call while the transform chain, offset and rotation stay the same: most
    // meshes of a level never move, and the frame asks it of every mesh.
    glm::mat4 Model() const;
    // Where the frame draws it: Model() smoothed between the last two physics steps.
    glm::mat4 DrawModel(float alpha) const;
    DrawPose drawPose;
    // What the pose at the end of the last recorded step was computed from.
    TransformStamp drawPoseStamp;
    // A key naming the described mesh, so equal descriptions share one registered mesh.
    std::string DescriptionKey() const;

private:
    MeshId mesh_ = kInvalidMesh;
    // What model_ was computed from.
    mutable TransformStamp modelStamp_;
    mutable glm::vec3 modelOffset_{0.0f};
    mutable glm::vec3 modelRotation_{0.0f};
    mutable glm::mat4 model_{1.0f};
};

}  // namespace gr
