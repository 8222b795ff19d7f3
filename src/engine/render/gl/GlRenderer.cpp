#include "engine/render/gl/GlRenderer.h"

#include <future>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlMeshPass.h"
#include "engine/render/gl/GlOverlayPass.h"
#include "engine/render/gl/GlParticlePass.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/GlTargets.h"

namespace gr {

namespace {

GlRendererOptions OptionsFor(SdlWindow& window, int msaaSamples, bool drawToWindow) {
    GlRendererOptions options;
    options.gles = window.ContextKind() == GlContextKind::Es30;
    options.msaaSamples = msaaSamples;
    options.drawToWindow = drawToWindow;
    options.windowDepthBits = window.DepthBits();
    SdlWindow* w = &window;
    options.presentCount = [w]() { return w->PresentCount(); };
    return options;
}

}  // namespace

struct GlRenderer::Impl {
    GlApi gl;
    GlslFlavour flavour = GlslFlavour::Es300;
    SizeQuery surfaceSize;
    GlTargets targets;
    GlProgram sky;
    GLuint emptyVao = 0;
    GlMeshPass meshes;
    GlParticlePass particles;
    GlOverlayPass overlay;
    GlFrameStats stats;
    bool hasFrame = false;
    std::function<long()> presentCount;
    long drawnBeforePresent = 0;  // presentCount() when the last frame was drawn
    bool reportedViewport = false;
    // A renderer made before its window: the window is opened at the first frame.
    std::function<SdlWindow*()> openWindow;
    glm::ivec2 plannedSize{0, 0};
    GlRendererOptions plannedOptions;
    bool openFailed = false;
    // GL being set up on a thread of its own (BeginSetUp); nothing of the above but plannedSize
    // is read on this thread until Ready() has waited for it.
    std::future<bool> settingUp;
    SdlWindow* settingUpFor = nullptr;

    bool Init(const ProcLoader& loader, SizeQuery size, const GlRendererOptions& options);
    // The deferred window, once; null when it could not be opened.
    SdlWindow* TakeWindow() {
        auto open = std::move(openWindow);
        openWindow = nullptr;
        return open();
    }
    bool ReportOpened() const {
        if (openFailed) Log::Error("Renderer: no GL context for the first frame; nothing is drawn");
        return !openFailed;
    }
    bool InitFor(SdlWindow& window) {
        return Init([w = &window](const char* name) { return w->GetProcAddress(name); },
                    [w = &window]() { return w->DrawableSize(); },
                    OptionsFor(window, plannedOptions.msaaSamples, plannedOptions.drawToWindow));
    }

    ~Impl() {
        if (emptyVao != 0) gl.DeleteVertexArrays(1, &emptyVao);
    }

    void DrawSky(const SkyDesc& s) {
        gl.Disable(GL_DEPTH_TEST);
        gl.DepthMask(GL_FALSE);
        gl.UseProgram(sky.Id());
        gl.Uniform3f(sky.Uniform("uTop"), s.top.x, s.top.y, s.top.z);
        gl.Uniform3f(sky.Uniform("uBottom"), s.bottom.x, s.bottom.y, s.bottom.z);
        gl.BindVertexArray(emptyVao);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.BindVertexArray(0);
    }
};

namespace {

bool IsSoftwareRasteriser(const GlApi& gl) {
    const GLubyte* name = gl.GetString(GL_RENDERER);
    if (name == nullptr) return false;
    std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"}) {
        if (renderer.find(soft) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() {
    // GL objects go with the context current here.
    if (impl_->settingUp.valid()) Ready();
}

bool GlRenderer::Impl::Init(const ProcLoader& loader, SizeQuery size, const GlRendererOptions& options) {
    if (!gl.Load(loader)) return false;
    flavour = options.gles ? GlslFlavour::Es300 : GlslFlavour::Core330;
    surfaceSize = std::move(size);
    presentCount = options.presentCount;
    gl.GetError();  // drop anything left over by context creation
    int samples = options.msaaSamples;
    if (samples == GlRendererOptions::kAutoMsaa) samples = IsSoftwareRasteriser(gl) ? 0 : 4;
    targets.Init(gl, samples, options.drawToWindow, options.windowDepthBits);
    if (!sky.Build(gl, flavour, "sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
    if (!meshes.Init(gl, flavour) || !particles.Init(gl, flavour) || !overlay.Init(gl, flavour)) return false;
    gl.GenVertexArrays(1, &emptyVao);
    if (!targets.Ensure(surfaceSize ? glm::max(surfaceSize(), glm::ivec2(1)) : glm::ivec2(1280, 720))) return false;
    return gl.CheckErrors("renderer set-up");
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const ProcLoader& loader, SizeQuery surfaceSize,
                                               const GlRendererOptions& options) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->impl_->Init(loader, std::move(surfaceSize), options)) return nullptr;
    return r;
}

std::unique_ptr<GlRenderer> GlRenderer::Create(SdlWindow& window, int msaaSamples, bool drawToWindow) {
    SdlWindow* w = &window;
    return Create([w](const char* name) { return w->GetProcAddress(name); }, [w]() { return w->DrawableSize(); },
                  OptionsFor(window, msaaSamples, drawToWindow));
}

std::unique_ptr<GlRenderer> GlRenderer::CreateDeferred(std::function<SdlWindow*()> openWindow, glm::ivec2 size,
                                                       int msaaSamples, bool drawToWindow) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_->openWindow = std::move(openWindow);
    r->impl_->plannedSize = glm::max(size, glm::ivec2(1));
    r->impl_->plannedOptions.msaaSamples = msaaSamples;
    r->impl_->plannedOptions.drawToWindow = drawToWindow;
    return r;
}

bool GlRenderer::Ready() {
    Impl& m = *impl_;
    if (m.settingUp.valid()) {
        const bool setUp = m.settingUp.get();
        // Back here even after a failed set-up: what it made is released with the context.
        m.openFailed = !(m.settingUpFor->MakeContextCurrent() && setUp);
        m.settingUpFor = nullptr;
        return m.ReportOpened();
    }
    if (!m.openWindow) return !m.openFailed;
    SdlWindow* w = m.TakeWindow();
    m.openFailed = w == nullptr || !m.InitFor(*w);
    return m.ReportOpened();
}

void GlRenderer::BeginSetUp() {
    Impl& m = *impl_;
    if (!m.openWindow) return;
    SdlWindow* w = m.TakeWindow();
    if (w == nullptr) {
        m.openFailed = true;
        m.ReportOpened();
        return;
    }
    m.plannedSize = glm::max(w->DrawableSize(), glm::ivec2(1));
    w->ReleaseContext();
    m.settingUpFor = w;
    m.settingUp = std::async(std::launch::async, [&m, w] {
        if (!w->MakeContextCurrent()) return false;
        const bool ok = m.InitFor(*w);
        w->ReleaseContext();
        return ok;
    });
}

glm::ivec2 GlRenderer::SurfaceSize() const {
    if (impl_->settingUp.valid() || (!impl_->surfaceSize && impl_->plannedSize.x > 0)) return impl_->plannedSize;
    return impl_->surfaceSize ? glm::max(impl_->surfaceSize(), glm::ivec2(1)) : glm::ivec2(1280, 720);
}

int GlRenderer::MsaaSamples() const { return impl_->targets.Samples(); }

bool GlRenderer::DrawsToWindow() const { return impl_->targets.DrawsToWindow(); }

const GlFrameStats& GlRenderer::LastFrameStats() const { return impl_->stats; }

void GlRenderer::Draw(const FrameDesc& frame) {
    if (!Ready()) return;
    Impl& m = *impl_;
    GlApi& gl = m.gl;
    if (!m.targets.Ensure(SurfaceSize())) return;
    m.stats = GlFrameStats{};
    if (frame.camera.ViewportSize() != m.targets.Size() && !m.reportedViewport) {
        m.reportedViewport = true;
        Log::Warning("Renderer: camera viewport {}x{} differs from the surface {}x{}; the picture will be stretched",
                     frame.camera.ViewportSize().x, frame.camera.ViewportSize().y, m.targets.Size().x,
                     m.targets.Size().y);
    }

    m.targets.BindScene();
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(frame.sky.bottom.x, frame.sky.bottom.y, frame.sky.bottom.z, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m.DrawSky(frame.sky);

    // Factory meshes wind clockwise when seen from the front through the left-handed camera.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    m.stats.meshDrawCalls = m.meshes.Draw(frame, meshes_);
    m.stats.meshesCulled = m.meshes.CulledLastFrame();
    m.stats.meshTriangles = m.meshes.TrianglesLastFrame();
    m.stats.meshCorners = m.meshes.CornersLastFrame();

    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    m.particles.Draw(frame);
    m.stats.particles = frame.particles.size();
    m.stats.particlesPrimed = m.particles.Primed();

    m.targets.ResolveAndBindOverlay();
    gl.Disable(GL_DEPTH_TEST);
    m.stats.overlayQuads = m.overlay.Draw(frame, font_.get(), m.targets.Size());
    m.stats.overlayDraws = m.overlay.DrawsLastFrame();
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);

    m.targets.Present();
    // Errors are looked for once: glGetError can stall a real GPU, and a pipeline that drew its
    // first frame cleanly draws the rest the same way.
    if (!m.hasFrame) gl.CheckErrors("first frame");
    m.hasFrame = true;
    if (m.presentCount) m.drawnBeforePresent = m.presentCount();
}

bool GlRenderer::ReadPixels(PixelImage& out) {
    if (!impl_->hasFrame) {
        Log::Warning("Renderer: no frame drawn yet");
        return false;
    }
    if (impl_->targets.DrawsToWindow() && impl_->presentCount && impl_->presentCount() != impl_->drawnBeforePresent) {
        Log::Warning("Renderer: the last frame went to the window and was presented; draw one before reading it");
        return false;
    }
    return impl_->targets.Read(out);
}

bool GlRenderer::Screenshot(const std::string& path) {
    PixelImage image;
    if (!ReadPixels(image)) {
        Log::Error("Renderer: screenshot {} failed", path);
        return false;
    }
    return WritePng(path, image);
}

void GlRenderer::Finish() {
    if (impl_->hasFrame) impl_->gl.Finish();
}

}  // namespace gr
