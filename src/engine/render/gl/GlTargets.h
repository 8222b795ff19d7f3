#pragma once
#include <glm/vec2.hpp>

#include "engine/render/Png.h"
#include "engine/render/gl/GlApi.h"

namespace gr {

// Where a frame is drawn. Off screen (the default): the scene into a multisampled target (or
// straight into the resolve target when MSAA is off), the overlay into the resolved image, which
// is then copied to the window. The resolved image is what screenshots read, so they never depend
// on the state of the window's back buffer after a swap.
//
// Drawn to the window: no resolved image and no copy. The multisampled scene is resolved straight
// into the window's framebuffer (if the driver refuses that blit, the first frame falls back to the
// off-screen path for good), or without MSAA the scene is drawn into the window itself, which then
// needs its own depth buffer. Reading pixels reads the window's back buffer, which is only
// defined until the window presents.
class GlTargets {
public:
    GlTargets() = default;
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;
    ~GlTargets();

    // Remembers the window's framebuffer (the one bound now) and the sample count to use.
    // `toWindow` asks for drawing to the window; `windowDepthBits` is the window's depth buffer,
    // without which (and without MSAA) the frame stays off screen.
    void Init(const GlApi& gl, int samples, bool toWindow = false, int windowDepthBits = 0);
    // (Re)creates the targets when the size changed; false when the driver rejects them.
    bool Ensure(glm::ivec2 size);
    void BindScene();
    void ResolveAndBindOverlay();
    void Present();
    bool Read(PixelImage& out);

    glm::ivec2 Size() const { return size_; }
    int Samples() const { return samples_; }
    bool DrawsToWindow() const { return toWindow_; }

private:
    void Release();
    bool Complete(const char* which);
    void Storage(GLuint& rb, int samples, GLenum format, glm::ivec2 size);
    bool MakeResolveTarget(glm::ivec2 size);
    bool MakeMultisampleTarget(glm::ivec2 size);
    // The framebuffer the overlay goes into and screenshots read.
    GLuint ImageFramebuffer() const { return toWindow_ ? GLuint(windowFramebuffer_) : resolveFbo_; }

    const GlApi* gl_ = nullptr;
    GLint windowFramebuffer_ = 0;
    int samples_ = 0;
    bool toWindow_ = false;
    bool resolveChecked_ = false;
    bool ready_ = false;
    glm::ivec2 size_{0, 0};
    GLuint msaaFbo_ = 0;
    GLuint msaaColor_ = 0;
    GLuint msaaDepth_ = 0;
    GLuint resolveFbo_ = 0;
    GLuint resolveColor_ = 0;
    GLuint resolveDepth_ = 0;
};

}  // namespace gr
