#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/FrameDesc.h"
#include "engine/render/MeshRegistry.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace gr {

// Lit, flat-shaded meshes: one instanced draw per registered mesh that the frame uses, with the
// model matrix and tint per instance. Meshes are uploaded on first use and again after a
// Replace (the registry's version changes), with their corners shared (see WeldedMesh).
class GlMeshPass {
public:
    GlMeshPass() = default;
    GlMeshPass(const GlMeshPass&) = delete;
    GlMeshPass& operator=(const GlMeshPass&) = delete;
    ~GlMeshPass();

    bool Init(const GlApi& gl, GlslFlavour flavour);
    // Returns the number of draw calls issued.
    int Draw(const FrameDesc& frame, const MeshRegistry& registry);
    std::size_t SkippedLastFrame() const { return skipped_; }
    // Draws left out of the last frame because their mesh lies wholly outside the view.
    std::size_t CulledLastFrame() const { return culled_; }
    std::size_t TrianglesLastFrame() const { return triangles_; }
    std::size_t CornersLastFrame() const { return corners_; }

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        std::size_t cornerCount = 0;
        std::uint32_t version = 0;
        glm::vec3 centre{0.0f};  // a sphere around the mesh in its own space, for culling
        float radius = 0.0f;
    };
    struct Instance {
        float model[16];
        float tint[4];
    };
    GpuMesh* Upload(MeshId id, const MeshRegistry& registry);
    // Whether the draw's mesh is registered, not empty and may be seen; counts what is left out.
    bool Wanted(const MeshDraw& draw, const MeshRegistry& registry, const glm::mat4& viewProjection);
    void SetLighting(const FrameDesc& frame);

    const GlApi* gl_ = nullptr;
    GlProgram program_;
    GLuint instanceBuffer_ = 0;
    std::vector<GpuMesh> gpu_;  // index = MeshId
    std::vector<std::uint32_t> counts_;
    std::vector<std::uint32_t> starts_;
    std::vector<Instance> instances_;
    std::vector<std::uint8_t> wanted_;  // per draw of the frame
    std::size_t skipped_ = 0;
    std::size_t culled_ = 0;
    std::size_t triangles_ = 0;
    std::size_t corners_ = 0;
    bool reportedUnknown_ = false;
};

}  // namespace gr
