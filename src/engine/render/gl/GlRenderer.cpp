#include "engine/render/gl/GlRenderer.h"

#include <future>
#include <string>

#include <glm/common.hpp>

#include "engine/core/JobThread.h"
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
    options.present = [w]() { w->Present(); };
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
    std::function<void()> present;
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
    // GL on a thread of its own (GlThreading::OwnThread): the frame handed over to it, with the
    // registry and font as they were then. Written on the caller's thread only while that thread
    // is idle, so that the caller may change its own at once.
    GlThreading threading = GlThreading::Caller;
    SdlWindow* threadWindow = nullptr;  // whose context the thread holds
    FrameDesc handedOver;
    MeshRegistry handedMeshes;
    std::shared_ptr<const Font> handedFont;
    glm::ivec2 handedSize{1, 1};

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
    void DrawFrame(const FrameDesc& frame, const MeshRegistry& registry, const Font* font, glm::ivec2 size);
    bool ReadPixels(PixelImage& out);
    void HandOver(const FrameDesc& frame, const MeshRegistry& registry, const std::shared_ptr<const Font>& font,
                  glm::ivec2 size) {
        handedOver = frame;
        handedMeshes.CopyChangesFrom(registry);
        handedFont = font;
        handedSize = size;
    }
    void DrawHandedOver() { DrawFrame(handedOver, handedMeshes, handedFont.get(), handedSize); }
    bool InitFor(SdlWindow& window) {
        return Init([w = &window](const char* name) { return w->GetProcAddress(name); },
                    [w = &window]() { return w->DrawableSize(); },
                    OptionsFor(window, plannedOptions.msaaSamples, plannedOptions.drawToWindow));
    }

    ~Impl() {
        if (emptyVao != 0) gl.DeleteVertexArrays(1, &emptyVao);
    }

    void DrawSky(const SkyDesc& s) {
        // The sky is a backdrop: it neither tests nor writes depth, so the cleared depth buffer
        // stays at its far value for the meshes.
        gl.Disable(GL_DEPTH_TEST);
        gl.DepthMask(GL_FALSE);
        gl.UseProgram(sky.Id());
        gl.Uniform3f(sky.Uniform("uTop"), s.top.x, s.top.y, s.top.z);
        gl.Uniform3f(sky.Uniform("uBottom"), s.bottom.x, s.bottom.y, s.bottom.z);
        // Core profile refuses to draw without a bound VAO, even though this shader reads no
        // attributes.
        gl.BindVertexArray(emptyVao);
        // The vertex shader makes corners (-1,-1), (3,-1) and (-1,3) from the vertex index, one
        // triangle that covers the whole screen.
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        gl.BindVertexArray(0);
    }
};

namespace {

// Searches the driver's renderer name for known software rasterisers, case-sensitively. A missing
// name counts as a GPU, so automatic MSAA then asks for 4 samples.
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
    if (impl_->settingUp.valid()) Ready();
    if (!glThread_) return;  // GL objects go with the context current here
    // They go where their context is current, and the context comes back here for the window's
    // own teardown.
    SdlWindow* window = impl_->threadWindow;
    glThread_->Run([this, window] {
        impl_.reset();
        window->ReleaseContext();
    });
    glThread_.reset();
    window->MakeContextCurrent();
}

bool GlRenderer::Impl::Init(const ProcLoader& loader, SizeQuery size, const GlRendererOptions& options) {
    if (!gl.Load(loader)) return false;
    flavour = options.gles ? GlslFlavour::Es300 : GlslFlavour::Core330;
    surfaceSize = std::move(size);
    presentCount = options.presentCount;
    present = options.present;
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

std::unique_ptr<GlRenderer> GlRenderer::Create(SdlWindow& window, int msaaSamples, bool drawToWindow,
                                               GlThreading threading) {
    SdlWindow* w = &window;
    if (EffectiveThreading(threading) == GlThreading::OwnThread) {
        auto r = CreateDeferred([w] { return w; }, w->DrawableSize(), msaaSamples, drawToWindow, threading);
        return r->Ready() ? std::move(r) : nullptr;
    }
    return Create([w](const char* name) { return w->GetProcAddress(name); }, [w]() { return w->DrawableSize(); },
                  OptionsFor(window, msaaSamples, drawToWindow));
}

std::unique_ptr<GlRenderer> GlRenderer::CreateDeferred(std::function<SdlWindow*()> openWindow, glm::ivec2 size,
                                                       int msaaSamples, bool drawToWindow, GlThreading threading) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    r->impl_->openWindow = std::move(openWindow);
    r->impl_->plannedSize = glm::max(size, glm::ivec2(1));
    r->impl_->plannedOptions.msaaSamples = msaaSamples;
    r->impl_->plannedOptions.drawToWindow = drawToWindow;
    r->impl_->threading = EffectiveThreading(threading);
    return r;
}

GlThreading GlRenderer::EffectiveThreading(GlThreading wanted) {
#if defined(__EMSCRIPTEN__) || defined(__ANDROID__)
    // The browser build has no threads. SDL's Android backend makes the context current again on
    // the event thread when the app comes back from the background, which would take it from a
    // thread of ours.
    (void)wanted;
    return GlThreading::Caller;
#else
    return wanted;
#endif
}

bool GlRenderer::Ready() {
    Impl& m = *impl_;
    if (m.settingUp.valid()) {
        const bool setUp = m.settingUp.get();
        // A context of the renderer's own thread stays there. One set up on a thread for this
        // one comes back even after a failed set-up: what it made is released with the context.
        const bool current = glThread_ || m.settingUpFor->MakeContextCurrent();
        m.openFailed = !(current && setUp);
        m.settingUpFor = nullptr;
        return m.ReportOpened();
    }
    if (!m.openWindow) return !m.openFailed;
    SdlWindow* w = m.TakeWindow();
    if (w != nullptr && m.threading == GlThreading::OwnThread) {
        SetUpElsewhere(*w);
        return Ready();
    }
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
    SetUpElsewhere(*w);
}

void GlRenderer::SetUpElsewhere(SdlWindow& window) {
    Impl& m = *impl_;
    m.plannedSize = glm::max(window.DrawableSize(), glm::ivec2(1));
    window.ReleaseContext();
    m.settingUpFor = &window;
    auto setUp = [&m, w = &window] { return w->MakeContextCurrent() && m.InitFor(*w); };
    if (m.threading == GlThreading::OwnThread) {
        // The context stays on that thread for the renderer's life.
        m.threadWindow = &window;
        glThread_ = std::make_unique<JobThread>();
        auto done = std::make_shared<std::promise<bool>>();
        m.settingUp = done->get_future();
        glThread_->Post([setUp, done] { done->set_value(setUp()); });
        return;
    }
    m.settingUp = std::async(std::launch::async, [setUp, w = &window] {
        const bool ok = setUp();
        w->ReleaseContext();
        return ok;
    });
}

glm::ivec2 GlRenderer::SurfaceSize() const {
    if (impl_->settingUp.valid() || (!impl_->surfaceSize && impl_->plannedSize.x > 0)) return impl_->plannedSize;
    return impl_->surfaceSize ? glm::max(impl_->surfaceSize(), glm::ivec2(1)) : glm::ivec2(1280, 720);
}

int GlRenderer::MsaaSamples() const {
    WaitForFrames();
    return impl_->targets.Samples();
}

bool GlRenderer::DrawsToWindow() const {
    WaitForFrames();
    return impl_->targets.DrawsToWindow();
}

bool GlRenderer::HasOwnThread() const { return glThread_ != nullptr; }

double GlRenderer::GlThreadCpuMs() const { return glThread_ ? glThread_->CpuMs() : 0.0; }

const GlFrameStats& GlRenderer::LastFrameStats() const {
    WaitForFrames();
    return impl_->stats;
}

void GlRenderer::Draw(const FrameDesc& frame) {
    if (!Ready()) return;
    Impl& m = *impl_;
    if (!glThread_) {
        m.DrawFrame(frame, meshes_, font_.get(), SurfaceSize());
        return;
    }
    // The frame before is drawn (and presented) by the time this one is handed over; the caller
    // then builds the next frame while the thread draws this one.
    glThread_->Wait();
    m.HandOver(frame, meshes_, font_, SurfaceSize());
    glThread_->Post([&m] { m.DrawHandedOver(); });
}

void GlRenderer::Present() {
    Impl& m = *impl_;
    // Nothing to show before GL is set up, or when it never was.
    if (m.settingUp.valid() || m.openWindow || m.openFailed || !m.present) return;
    if (glThread_) glThread_->Post([&m] { m.present(); });
    else m.present();
}

void GlRenderer::WaitForFrames() const {
    if (glThread_) glThread_->Wait();
}

void GlRenderer::Impl::DrawFrame(const FrameDesc& frame, const MeshRegistry& registry, const Font* font,
                                 glm::ivec2 size) {
    if (!targets.Ensure(size)) return;
    stats = GlFrameStats{};
    if (frame.camera.ViewportSize() != targets.Size() && !reportedViewport) {
        reportedViewport = true;
        Log::Warning("Renderer: camera viewport {}x{} differs from the surface {}x{}; the picture will be stretched",
                     frame.camera.ViewportSize().x, frame.camera.ViewportSize().y, targets.Size().x,
                     targets.Size().y);
    }

    targets.BindScene();
    gl.Disable(GL_SCISSOR_TEST);
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);
    gl.ClearColor(frame.sky.bottom.x, frame.sky.bottom.y, frame.sky.bottom.z, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawSky(frame.sky);

    // Factory meshes wind clockwise when seen from the front through the left-handed camera.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_LESS);
    gl.DepthMask(GL_TRUE);
    gl.Enable(GL_CULL_FACE);
    gl.CullFace(GL_BACK);
    gl.FrontFace(GL_CW);
    stats.meshDrawCalls = meshes.Draw(frame, registry);
    stats.meshesCulled = meshes.CulledLastFrame();
    stats.meshTriangles = meshes.TrianglesLastFrame();
    stats.meshCorners = meshes.CornersLastFrame();

    gl.Disable(GL_CULL_FACE);
    gl.Enable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.DepthMask(GL_FALSE);
    particles.Draw(frame);
    stats.particles = frame.particles.size();
    stats.particlesPrimed = particles.Primed();

    targets.ResolveAndBindOverlay();
    gl.Disable(GL_DEPTH_TEST);
    stats.overlayQuads = overlay.Draw(frame, font, targets.Size());
    stats.overlayDraws = overlay.DrawsLastFrame();
    gl.Disable(GL_BLEND);
    gl.DepthMask(GL_TRUE);

    targets.Present();
    // Errors are looked for once: glGetError can stall a real GPU, and a pipeline that drew its
    // first frame cleanly draws the rest the same way.
    if (!hasFrame) gl.CheckErrors("first frame");
    hasFrame = true;
    if (presentCount) drawnBeforePresent = presentCount();
}

bool GlRenderer::Impl::ReadPixels(PixelImage& out) {
    if (!hasFrame) {
        Log::Warning("Renderer: no frame drawn yet");
        return false;
    }
    if (targets.DrawsToWindow() && presentCount && presentCount() != drawnBeforePresent) {
        Log::Warning("Renderer: the last frame went to the window and was presented; draw one before reading it");
        return false;
    }
    return targets.Read(out);
}

bool GlRenderer::ReadPixels(PixelImage& out) {
    if (!glThread_) return impl_->ReadPixels(out);
    bool read = false;
    glThread_->Run([this, &read, &out] { read = impl_->ReadPixels(out); });
    return read;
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
    Impl& m = *impl_;
    auto finish = [&m] {
        if (m.hasFrame) m.gl.Finish();
    };
    if (glThread_) glThread_->Run(finish);
    else finish();
}

}  // namespace gr
