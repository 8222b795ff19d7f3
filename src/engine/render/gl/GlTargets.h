#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Png.h"
#include "engine/render/gl/GlApi.h"

namespace gr {

// The frame is drawn off screen: the scene into a multisampled target (or straight into the
// resolve target when MSAA is off), the overlay into the resolved image, which is then copied to
// the window. The resolved image is what screenshots read, so they never depend on the state of
// the window's back buffer after a swap.
class GlTargets {
public:
    GlTargets() = default;
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;
    ~GlTargets();

    // Remembers the window's framebuffer (the one bound now) and the sample count to use.
    void Init(const GlApi& gl, int samples);
    // (Re)creates the targets when the size changed; false when the driver rejects them.
    bool Ensure(glm::ivec2 size);
    void BindScene();
    void ResolveAndBindOverlay();
    void Present();
    bool Read(PixelImage& out);

    glm::ivec2 Size() const { return size_; }
    int Samples() const { return samples_; }

private:
    void Release();
    bool Complete(const char* which);

    const GlApi* gl_ = nullptr;
    GLint windowFramebuffer_ = 0;
    int samples_ = 0;
    glm::ivec2 size_{0, 0};
    GLuint msaaFbo_ = 0;
    GLuint msaaColor_ = 0;
    GLuint msaaDepth_ = 0;
    GLuint resolveFbo_ = 0;
    GLuint resolveColor_ = 0;
    GLuint resolveDepth_ = 0;
};

}  // namespace gr
