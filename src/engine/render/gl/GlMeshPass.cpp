/*
 * Draws the frame's meshes with one instanced call per mesh that has something in view. Draw first
 * passes every draw through Wanted, which uploads the mesh if needed and culls it by its bounding
 * sphere, then groups the survivors by mesh id into one instance array and walks the groups. The
 * GPU copies live in gpu_, indexed by mesh id, and are refreshed when the registry reports another
 * version. Init must succeed before Draw, and the GlApi passed to it must outlive the pass, which
 * keeps only a pointer.
 */
#include "engine/render/gl/GlMeshPass.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/WeldedMesh.h"
#include "engine/render/gl/GlShaders.h"

namespace gr {
namespace {

// Whether a sphere reaches into the view volume of `viewProjection` (GL clip space, z in [-w, w]).
// Conservative: a sphere near a corner of the volume may pass while lying outside it.
bool SphereInView(const glm::mat4& viewProjection, const glm::vec3& centre, float radius) {
    // With an identity matrix, a sphere at x = 2 of radius 0.5 gives w - x = -1, below -0.5, so it
    // is out; at x = 1.3 it gives -0.3 and stays.
    const glm::vec4 c = viewProjection * glm::vec4(centre, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // glm indexes a matrix by column first, so a row is gathered across the four columns.
        const glm::vec4 row(viewProjection[0][axis], viewProjection[1][axis], viewProjection[2][axis], viewProjection[3][axis]);
        const glm::vec4 w(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
        // The planes w + axis = 0 and w - axis = 0, their normals' lengths scaling the radius.
        if (c.w + c[axis] < -radius * glm::length(glm::vec3(w + row))) return false;
        if (c.w - c[axis] < -radius * glm::length(glm::vec3(w - row))) return false;
    }
    return true;
}

// The columns' lengths are the scales along the model's axes. Taking the largest keeps the scaled
// sphere around the mesh under uneven scaling: scales 1, 3 and 2 give 3.
float LargestScale(const glm::mat4& model) {
    return std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
}

}  // namespace

GlMeshPass::~GlMeshPass() {
    // Null when Init never ran: there is nothing to delete and no API to call. Otherwise the GL
    // context must still be current here.
    if (gl_ == nullptr) return;
    for (GpuMesh& m : gpu_) {
        // A zero vao marks a slot whose mesh was never uploaded; ids that were not drawn leave
        // such gaps.
        if (m.vao == 0) continue;
        gl_->DeleteVertexArrays(1, &m.vao);
        gl_->DeleteBuffers(1, &m.vertices);
        gl_->DeleteBuffers(1, &m.indices);
    }
    gl_->DeleteBuffers(1, &instanceBuffer_);
}

bool GlMeshPass::Init(const GlApi& gl, GlslFlavour flavour) {
    gl_ = &gl;
    if (!program_.Build(gl, flavour, "mesh", shaders::kMeshVertex, shaders::kMeshFragment)) return false;
    gl.GenBuffers(1, &instanceBuffer_);
    return true;
}

// Returns the GPU copy of a drawable mesh, making or refreshing it if needed. The mesh is
// dereferenced unchecked, so callers test Drawable first, as Wanted does.
GlMeshPass::GpuMesh* GlMeshPass::Upload(MeshId id, const MeshRegistry& registry) {
    // Growing to the highest id at once spares a resize per new mesh, but it moves the elements
    // and so invalidates pointers returned earlier.
    if (gpu_.size() <= id) gpu_.resize(std::size_t(registry.MaxId()) + 1);
    GpuMesh& g = gpu_[id];
    std::uint32_t version = registry.Version(id);
    if (g.vao != 0 && g.version == version) return &g;
    const Mesh* mesh = registry.Get(id);
    const GlApi& gl = *gl_;
    // Objects and attribute layout are made once. A later version only refills the buffers, which
    // the vertex array refers to by name, not by content.
    if (g.vao == 0) {
        gl.GenVertexArrays(1, &g.vao);
        gl.GenBuffers(1, &g.vertices);
        gl.GenBuffers(1, &g.indices);
        gl.BindVertexArray(g.vao);
        // VertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER at the time of
        // the call, so the binding has to come first.
        gl.BindBuffer(GL_ARRAY_BUFFER, g.vertices);
        using Corner = WeldedMesh::Corner;
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Corner), reinterpret_cast<void*>(offsetof(Corner, position)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Corner), reinterpret_cast<void*>(offsetof(Corner, color)));
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);  // element binding is VAO state
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Locations 3 to 6 take the model matrix's columns and 7 the tint. Divisor 1 advances them
        // once per instance; Draw sets their pointers, since the offset changes each frame.
        for (GLuint a = 3; a <= 7; ++a) {
            gl.EnableVertexAttribArray(a);
            gl.VertexAttribDivisor(a, 1);
        }
    } else {
        // This also brings back the mesh's element buffer, which the index upload below writes to.
        gl.BindVertexArray(g.vao);
    }
    // The software rasteriser shades each distinct index once per draw: shared corners save most
    // of the vertex work of a flat-shaded mesh, whose normals the fragment shader works out.
    const WeldedMesh welded = WeldedMesh::From(*mesh);
    gl.BindBuffer(GL_ARRAY_BUFFER, g.vertices);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(welded.corners.size() * sizeof(WeldedMesh::Corner)),
                  welded.corners.data(), GL_STATIC_DRAW);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(welded.indices.size() * sizeof(std::uint32_t)),
                  welded.indices.data(), GL_STATIC_DRAW);
    g.indexCount = GLsizei(welded.indices.size());
    g.cornerCount = welded.corners.size();
    g.version = version;
    const Bounds bounds = mesh->ComputeBounds();
    // The sphere sits at the centre of the bounds and reaches the farthest position: for a cube of
    // side 2 the radius is about 1.73.
    g.centre = bounds.Center();
    g.radius = 0.0f;
    for (const glm::vec3& p : mesh->positions) g.radius = std::max(g.radius, glm::length(p - g.centre));
    // Unbound so that a later element buffer binding cannot change this mesh's vertex array.
    gl.BindVertexArray(0);
    return &g;
}

// Uniform calls write to the program in use, so Draw selects program_ before calling this.
void GlMeshPass::SetLighting(const FrameDesc& frame) {
    const GlApi& gl = *gl_;
    glm::mat4 vp = frame.camera.ViewProjection();
    gl.UniformMatrix4fv(program_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(vp));
    glm::vec3 dir = frame.light.direction;
    // A direction of almost no length cannot be normalised without dividing by zero, so the light
    // then points straight down.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0, -1, 0);
    gl.Uniform3f(program_.Uniform("uLightDirection"), dir.x, dir.y, dir.z);
    glm::vec3 light = glm::vec3(frame.light.color) * frame.light.intensity;
    gl.Uniform3f(program_.Uniform("uLightColor"), light.x, light.y, light.z);
    glm::vec3 ambient = glm::vec3(frame.light.ambient) * frame.light.ambientIntensity;
    gl.Uniform3f(program_.Uniform("uAmbient"), ambient.x, ambient.y, ambient.z);
    const glm::vec3& cam = frame.camera.position;
    gl.Uniform3f(program_.Uniform("uCameraPosition"), cam.x, cam.y, cam.z);
    // Fog has no colour of its own: it takes the sky's bottom colour. The third component of uFog
    // is the on/off flag.
    gl.Uniform3f(program_.Uniform("uFogColor"), frame.sky.bottom.x, frame.sky.bottom.y, frame.sky.bottom.z);
    gl.Uniform3f(program_.Uniform("uFog"), frame.fog.start, frame.fog.end, frame.fog.enabled ? 1.0f : 0.0f);
}

// Each draw left out raises exactly one counter: skipped_ when there is nothing to draw, culled_
// when it is out of view. A culled mesh has still been uploaded, because its sphere is computed
// then.
bool GlMeshPass::Wanted(const MeshDraw& draw, const MeshRegistry& registry, const glm::mat4& viewProjection) {
    if (!registry.Drawable(draw.mesh)) {
        ++skipped_;
        return false;
    }
    // Uploading here, before the draws, gives the mesh's sphere; the pointer dies with the next upload.
    const GpuMesh* g = Upload(draw.mesh, registry);
    const glm::vec3 centre(draw.model * glm::vec4(g->centre, 1.0f));
    if (SphereInView(viewProjection, centre, g->radius * LargestScale(draw.model))) return true;
    ++culled_;
    return false;
}

int GlMeshPass::Draw(const FrameDesc& frame, const MeshRegistry& registry) {
    // Reset before the early returns, so an empty frame reports zeros instead of the previous
    // frame's numbers.
    skipped_ = 0;
    culled_ = 0;
    triangles_ = 0;
    corners_ = 0;
    if (frame.meshes.empty()) return 0;
    // Counting sort of the draws by mesh id, so each mesh's instances are contiguous. The software
    // rasteriser shades every vertex of every instance on this thread, seen or not: meshes wholly
    // outside the view are left out.
    std::size_t slots = std::size_t(registry.MaxId()) + 1;
    counts_.assign(slots, 0);
    wanted_.resize(frame.meshes.size());
    const glm::mat4 viewProjection = frame.camera.ViewProjection();
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        wanted_[i] = Wanted(frame.meshes[i], registry, viewProjection);
        if (wanted_[i]) ++counts_[frame.meshes[i].mesh];
    }
    if (skipped_ > 0 && !reportedUnknown_) {
        // Warned about once in the pass's lifetime, as the same bad draw would otherwise log every
        // frame.
        reportedUnknown_ = true;
        Log::Warning("Renderer: {} draws of unregistered or empty meshes skipped", skipped_);
    }
    starts_.assign(slots + 1, 0);
    // Running totals give each mesh its range. Draws of meshes 2, 1, 2 count as 0, 1, 2 and give
    // starts 0, 0, 1, 3: mesh 1 owns instance 0 and mesh 2 owns instances 1 and 2.
    for (std::size_t i = 0; i < slots; ++i) starts_[i + 1] = starts_[i] + counts_[i];
    instances_.resize(starts_[slots]);
    // The counts are spent once starts_ exists, so their storage is reused for the write
    // positions. starts_ itself must stay unchanged, because the draw loop reads offsets and run
    // lengths from it.
    std::vector<std::uint32_t>& cursor = counts_;
    for (std::size_t i = 0; i < slots; ++i) cursor[i] = starts_[i];
    for (std::size_t i = 0; i < frame.meshes.size(); ++i) {
        if (!wanted_[i]) continue;
        const MeshDraw& d = frame.meshes[i];
        Instance& inst = instances_[cursor[d.mesh]++];
        std::memcpy(inst.model, glm::value_ptr(d.model), sizeof(inst.model));
        std::memcpy(inst.tint, glm::value_ptr(d.tint), sizeof(inst.tint));
    }
    if (instances_.empty()) return 0;

    const GlApi& gl = *gl_;
    gl.UseProgram(program_.Id());
    SetLighting(frame);
    gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    int calls = 0;
    for (MeshId id = 1; id < slots; ++id) {
        GLsizei count = GLsizei(starts_[id + 1] - starts_[id]);
        if (count == 0) continue;
        GpuMesh* g = &gpu_[id];  // uploaded while the draws were sorted
        gl.BindVertexArray(g->vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // ES 3.0 has no base instance: point the per-instance attributes at this mesh's run.
        std::size_t base = std::size_t(starts_[id]) * sizeof(Instance);
        // An Instance is 20 floats, 80 bytes. For a run starting at instance 3 the base is 240,
        // column 2 lies at 272 and the tint at 304.
        for (GLuint col = 0; col < 4; ++col) {
            gl.VertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                   reinterpret_cast<void*>(base + col * 4 * sizeof(float)));
        }
        gl.VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                               reinterpret_cast<void*>(base + offsetof(Instance, tint)));
        gl.DrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, count);
        // Counted per instance: a mesh of 12 triangles drawn 5 times adds 60.
        triangles_ += std::size_t(g->indexCount / 3) * std::size_t(count);
        corners_ += g->cornerCount * std::size_t(count);
        ++calls;
    }
    gl.BindVertexArray(0);
    return calls;
}

}  // namespace gr
