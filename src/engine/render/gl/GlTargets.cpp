/*
 * Owns the framebuffers a frame is drawn through and moves its pixels from one to the next. After
 * one Init, a frame goes through Ensure, BindScene, ResolveAndBindOverlay and Present in that
 * order, and Read can fetch the picture once the overlay is in. The two flags samples_ and
 * toWindow_ decide the path: which targets Ensure builds, where the scene lands and whether
 * Present has anything to copy. Every call, the destructor's included, goes to GL, so the context
 * must be current.
 */
#include "engine/render/gl/GlTargets.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace gr {

GlTargets::~GlTargets() { Release(); }

void GlTargets::Init(const GlApi& gl, int samples, bool toWindow, int windowDepthBits) {
    gl_ = &gl;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer_);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = std::clamp(samples, 0, int(maxSamples));
    // One sample smooths nothing but would still cost a second target and a resolve, so it counts
    // as off.
    if (samples_ == 1) samples_ = 0;
    // With MSAA the depth test uses msaaDepth_, so the window's own depth does not matter: 4
    // samples and 0 depth bits may draw to the window, 0 samples and 0 bits may not.
    toWindow_ = toWindow && (samples_ > 0 || windowDepthBits >= 16);
}

// Also clears up after a half-built set, since GL ignores the name 0 when deleting. The settings
// from Init survive, so Ensure can build again.
void GlTargets::Release() {
    if (gl_ == nullptr) return;
    GLuint fbos[] = {msaaFbo_, resolveFbo_};
    GLuint rbs[] = {msaaColor_, msaaDepth_, resolveColor_, resolveDepth_};
    gl_->DeleteFramebuffers(2, fbos);
    gl_->DeleteRenderbuffers(4, rbs);
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = resolveDepth_ = 0;
    size_ = glm::ivec2(0);
    ready_ = false;
}

// Checks whichever framebuffer is bound, so the caller must still have its new one bound.
bool GlTargets::Complete(const char* which) {
    GLenum status = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: {} framebuffer incomplete (0x{:04x})", which, unsigned(status));
        return false;
    }
    return true;
}

// Overwrites rb without deleting the old name, so Release must come first; leaves the new
// renderbuffer bound.
void GlTargets::Storage(GLuint& rb, int samples, GLenum format, glm::ivec2 size) {
    const GlApi& gl = *gl_;
    gl.GenRenderbuffers(1, &rb);
    gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0) {
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
        gl.RenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
}

bool GlTargets::MakeResolveTarget(glm::ivec2 size) {
    const GlApi& gl = *gl_;
    gl.GenFramebuffers(1, &resolveFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    Storage(resolveColor_, 0, GL_RGBA8, size);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    // Depth is needed only when the scene itself is drawn here; with MSAA this image receives just
    // resolved colour and the overlay.
    if (samples_ == 0) {
        Storage(resolveDepth_, 0, GL_DEPTH_COMPONENT24, size);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    return Complete("resolve");
}

bool GlTargets::MakeMultisampleTarget(glm::ivec2 size) {
    const GlApi& gl = *gl_;
    gl.GenFramebuffers(1, &msaaFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    Storage(msaaColor_, samples_, GL_RGBA8, size);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    Storage(msaaDepth_, samples_, GL_DEPTH_COMPONENT24, size);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    return Complete("multisample");
}

bool GlTargets::Ensure(glm::ivec2 size) {
    // A window of 0 by 0 gets 1 by 1 targets, as an attachment without area would be incomplete.
    size = glm::max(size, glm::ivec2(1));
    if (size == size_ && ready_) return true;
    Release();
    bool ok = toWindow_ || MakeResolveTarget(size);
    if (ok && samples_ > 0) ok = MakeMultisampleTarget(size);
    // Runs on failure too, so the window's framebuffer is bound again either way.
    gl_->BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_->BindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
    if (!ok) {
        Release();
        return false;
    }
    size_ = size;
    ready_ = true;
    return true;
}

void GlTargets::BindScene() {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : ImageFramebuffer());
    gl_->Viewport(0, 0, size_.x, size_.y);
}

void GlTargets::ResolveAndBindOverlay() {
    const GlApi& gl = *gl_;
    // Source and destination rectangles are identical because a multisampled blit may not scale in
    // GL ES.
    auto resolve = [&] {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, ImageFramebuffer());
        gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    if (samples_ > 0) {
        resolve();
        // A multisampled resolve into the window is refused by some drivers (GL ES wants the same
        // colour format on both sides); the error shows at the first frame.
        if (toWindow_ && !resolveChecked_) {
            resolveChecked_ = true;
            if (gl.GetError() != GL_NO_ERROR) {
                Log::Info("GL: the driver cannot resolve into the window; drawing off screen");
                toWindow_ = false;
                // Touches only the resolve names, so the multisampled scene survives for the
                // second blit.
                const bool made = MakeResolveTarget(size_);
                gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
                if (!made) {
                    Release();  // the next frame's Ensure tries again
                    return;
                }
                resolve();  // the scene is still in the multisampled target
            }
        }
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, ImageFramebuffer());
    gl.Viewport(0, 0, size_.x, size_.y);
}

void GlTargets::Present() {
    const GlApi& gl = *gl_;
    if (toWindow_) return;  // already there
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(windowFramebuffer_));
    gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
}

// Before a successful Ensure this returns false and leaves out as it was.
bool GlTargets::Read(PixelImage& out) {
    if (!ready_) return false;
    const GlApi& gl = *gl_;
    out = PixelImage(size_.x, size_.y);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, ImageFramebuffer());
    // The window's own framebuffer (0) names its buffers differently from a framebuffer object.
    gl.ReadBuffer(ImageFramebuffer() == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(windowFramebuffer_));
    out.FlipRows();  // GL rows start at the bottom
    // Bytes 3, 7, 11 and so on are alpha; blending can leave other values there, and the picture
    // must be opaque.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return gl.CheckErrors("read pixels");
}

}  // namespace gr
