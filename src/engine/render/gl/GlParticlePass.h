#pragma once
#include <vector>

#include "engine/render/FrameDesc.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlProgram.h"

namespace gr {

// Alpha-blended camera-facing particles, sorted back to front, depth-tested against the scene
// but not writing depth.
class GlParticlePass {
public:
    GlParticlePass() = default;
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;
    ~GlParticlePass();

    bool Init(const GlApi& gl, GlslFlavour flavour);
    void Draw(const FrameDesc& frame);

private:
    struct Instance {
        float positionSize[4];
        float color[4];
        float stretchRotation[4];
        float shape;
    };
    const GlApi* gl_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<std::pair<float, std::size_t>> order_;
    std::vector<Instance> instances_;
};

}  // namespace gr
