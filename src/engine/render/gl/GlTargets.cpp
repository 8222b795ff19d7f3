/*
 * Manages the off-screen framebuffers a frame passes through on its way to the window. Init comes
 * first, then Ensure before each frame; BindScene, ResolveAndBindOverlay and Present follow in
 * that order. With MSAA the scene has its own framebuffer and is resolved by a blit; without it
 * the scene goes straight into the resolve framebuffer. Read takes its pixels from that resolve
 * image.
 */
#include "engine/render/gl/GlTargets.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/Log.h"

namespace gr {

GlTargets::~GlTargets() { Release(); }

void GlTargets::Init(const GlApi& gl, int samples) {
    gl_ = &gl;
    // Must be read before Ensure binds anything, since the window's framebuffer isn't number 0 on
    // every platform.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer_);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 8 where the driver offers 4 gives 4, and a negative count gives 0. One sample
    // smooths nothing, so it also becomes 0 and saves the extra target.
    samples_ = std::clamp(samples, 0, int(maxSamples));
    if (samples_ == 1) samples_ = 0;
}

void GlTargets::Release() {
    if (gl_ == nullptr) return;
    GLuint fbos[] = {msaaFbo_, resolveFbo_};
    GLuint rbs[] = {msaaColor_, msaaDepth_, resolveColor_, resolveDepth_};
    // GL skips names that are 0, so a partly built set can be released the same way as a full one.
    gl_->DeleteFramebuffers(2, fbos);
    gl_->DeleteRenderbuffers(4, rbs);
    msaaFbo_ = resolveFbo_ = msaaColor_ = msaaDepth_ = resolveColor_ = resolveDepth_ = 0;
    // A zero size never matches a requested one, as Ensure raises requests to at least 1x1, so the
    // next call rebuilds.
    size_ = glm::ivec2(0);
}

// Checks whichever framebuffer is bound, so call it right after attaching; the argument only
// labels the log line.
bool GlTargets::Complete(const char* which) {
    GLenum status = gl_->CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("GL: {} framebuffer incomplete (0x{:04x})", which, unsigned(status));
        return false;
    }
    return true;
}

bool GlTargets::Ensure(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    if (size == size_ && resolveFbo_ != 0) return true;
    Release();
    const GlApi& gl = *gl_;
    auto storage = [&](GLuint& rb, int samples, GLenum format) {
        gl.GenRenderbuffers(1, &rb);
        gl.BindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0) {
            gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
        } else {
            gl.RenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
        }
    };
    gl.GenFramebuffers(1, &resolveFbo_);
    gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    storage(resolveColor_, 0, GL_RGBA8);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    // Depth is needed here only when the scene is drawn directly into this framebuffer. With MSAA
    // the depth buffer belongs to the multisampled one.
    if (samples_ == 0) {
        storage(resolveDepth_, 0, GL_DEPTH_COMPONENT24);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
    }
    bool ok = Complete("resolve");
    if (ok && samples_ > 0) {
        gl.GenFramebuffers(1, &msaaFbo_);
        gl.BindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        storage(msaaColor_, samples_, GL_RGBA8);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
        storage(msaaDepth_, samples_, GL_DEPTH_COMPONENT24);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
        ok = Complete("multisample");
    }
    gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        // Drops whatever was created, so a later call starts afresh rather than using half a set.
        Release();
        return false;
    }
    // Set only after success, because Release above has cleared it.
    size_ = size;
    return true;
}

void GlTargets::BindScene() {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : resolveFbo_);
    gl_->Viewport(0, 0, size_.x, size_.y);
}

void GlTargets::ResolveAndBindOverlay() {
    const GlApi& gl = *gl_;
    if (samples_ > 0) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        // Averages the samples of each pixel. Source and destination rectangles are the same
        // because a multisample resolve can't scale in ES 3.0.
        gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    gl.Viewport(0, 0, size_.x, size_.y);
}

void GlTargets::Present() {
    const GlApi& gl = *gl_;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(windowFramebuffer_));
    gl.BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the window's framebuffer bound for both reading and drawing, as it was at Init.
    gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(windowFramebuffer_));
}

bool GlTargets::Read(PixelImage& out) {
    if (resolveFbo_ == 0) return false;
    const GlApi& gl = *gl_;
    out = PixelImage(size_.x, size_.y);
    // Present left the window bound, so the resolve image has to be selected again. The read
    // buffer set next is stored per framebuffer and affects this one alone.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(windowFramebuffer_));
    out.FlipRows();  // GL rows start at the bottom
    // Every fourth byte from index 3 is alpha; making it 255 keeps the image opaque whatever
    // blending left there.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return gl.CheckErrors("read pixels");
}

}  // namespace gr
