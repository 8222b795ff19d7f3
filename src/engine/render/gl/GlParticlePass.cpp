#include "engine/render/gl/GlParticlePass.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/GlShaders.h"

namespace gr {

GlParticlePass::~GlParticlePass() {
    // Without Init there is no GL table to call through. After a failed shader build both names
    // are still 0, which GL ignores on deletion.
    if (gl_ == nullptr) return;
    gl_->DeleteVertexArrays(1, &vao_);
    gl_->DeleteBuffers(1, &buffer_);
}

bool GlParticlePass::Init(const GlApi& gl, GlslFlavour flavour) {
    gl_ = &gl;
    if (!program_.Build(gl, flavour, "particle", shaders::kParticleVertex, shaders::kParticleFragment)) return false;
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &buffer_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    auto attribute = [&](GLuint index, GLint size, std::size_t offset) {
        gl.EnableVertexAttribArray(index);
        // With a buffer bound, the pointer argument is a byte offset into it. The VAO records that
        // buffer per attribute, so it has to be bound first.
        gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
        // Divisor 1 advances the attribute once per particle rather than once per vertex.
        gl.VertexAttribDivisor(index, 1);
    };
    attribute(0, 4, offsetof(Instance, positionSize));
    attribute(1, 4, offsetof(Instance, color));
    attribute(2, 4, offsetof(Instance, stretchRotation));
    attribute(3, 1, offsetof(Instance, shape));
    gl.BindVertexArray(0);
    return true;
}

void GlParticlePass::Draw(const FrameDesc& frame) {
    if (frame.particles.empty()) {
        // Not on the first frame: that one is on the way to the player's first look at the game.
        if (!primed_ && ++idleFrames_ >= 2) Prime(frame);
        return;
    }
    const glm::mat4 view = frame.camera.View();
    order_.clear();
    for (std::size_t i = 0; i < frame.particles.size(); ++i) {
        float depth = (view * glm::vec4(frame.particles[i].position, 1.0f)).z;
        order_.emplace_back(depth, i);
    }
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    instances_.resize(order_.size());
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const ParticleBillboard& p = frame.particles[order_[k].second];
        Instance& inst = instances_[k];
        inst = Instance{{p.position.x, p.position.y, p.position.z, p.size},
                        {p.color.x, p.color.y, p.color.z, p.color.w},
                        {p.stretch.x, p.stretch.y, p.stretch.z, p.rotation},
                        float(int(p.shape))};
    }
    Submit(frame);
}

// Drivers build the pipeline for blended, unculled quads at their first draw, on this thread: about
// 7 ms on the software rasteriser, a dropped frame as the first sparks of the drive fly. An idle
// frame draws one particle of no size and no colour instead, so the first real one finds it built.
void GlParticlePass::Prime(const FrameDesc& frame) {
    const glm::vec3& at = frame.camera.position;
    instances_.assign(1, Instance{{at.x, at.y, at.z, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f});
    Submit(frame);
}

void GlParticlePass::Submit(const FrameDesc& frame) {
    primed_ = true;
    const GlApi& gl = *gl_;
    gl.UseProgram(program_.Id());
    gl.UniformMatrix4fv(program_.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(frame.camera.View()));
    glm::mat4 projection = frame.camera.ProjectionMatrix();
    gl.UniformMatrix4fv(program_.Uniform("uProjection"), 1, GL_FALSE, glm::value_ptr(projection));
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data(), GL_STREAM_DRAW);
    gl.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(instances_.size()));
    gl.BindVertexArray(0);
}

}  // namespace gr
