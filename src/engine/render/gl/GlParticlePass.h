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
    // Whether the pass has drawn, for real or to prime the driver.
    bool Primed() const { return primed_; }

private:
    struct Instance {
        float positionSize[4];
        float color[4];
        float stretchRotation[4];
        float shape;
    };
    void Submit(const FrameDesc& frame);
    void Prime(const FrameDesc& frame);

    const GlApi* gl_ = nullptr;
    GlProgram program_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<std::pair<float, std::size_t>> order_;
    std::vector<Instance> instances_;
    bool primed_ = false;
    int idleFrames_ = 0;
};

}  // namespace gr
