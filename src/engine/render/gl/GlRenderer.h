#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/render/Png.h"
#include "engine/render/Renderer.h"

namespace gr {

class JobThread;
class SdlWindow;

// Where GL runs. OwnThread: on a thread of the renderer's own, which the window's context moves to
// for the renderer's life. Draw then hands the frame over and returns, so the caller builds its next
// frame while this one is drawn, and the window is shown through Present(), never presented
// directly. The browser and Android builds always run GL on the caller's thread.
enum class GlThreading { Caller, OwnThread };

struct GlRendererOptions {
    bool gles = true;  // GLSL ES 3.00 shaders; false for desktop GL 3.3 core
    // Clamped to what the driver offers; 0 turns it off. kAutoMsaa takes 4 on a GPU and none on
    // a software rasteriser, where 4 samples cost about 60 % more time per frame.
    int msaaSamples = kAutoMsaa;
    static constexpr int kAutoMsaa = -1;
    // Draw straight into the window's framebuffer, saving a full-screen image and its copy per
    // frame. Without MSAA this needs the window's own depth buffer (`windowDepthBits` of 16 or
    // more), else the frame is drawn off screen as usual. ReadPixels and Screenshot then read the
    // window's back buffer, so they must come before the window presents (after it they fail,
    // given `presentCount`): leave it off where pictures are taken.
    bool drawToWindow = false;
    int windowDepthBits = 0;
    // The window's presents so far. With it, reading a frame drawn into the window after the
    // window presented it fails instead of returning whatever the driver left there.
    std::function<long()> presentCount;
    // Shows the window's back buffer (Present()); none for a renderer without a window.
    std::function<void()> present;
};

struct GlFrameStats {
    int meshDrawCalls = 0;
    std::size_t meshesCulled = 0;  // draws wholly outside the view, left out
    std::size_t meshTriangles = 0;  // drawn, over all instances
    std::size_t meshCorners = 0;  // shaded: each mesh's distinct corners, over all instances
    std::size_t overlayQuads = 0;
    int overlayDraws = 0;
    std::size_t particles = 0;
    bool particlesPrimed = false;  // the particle pass has drawn, for real or to prime the driver
};

// OpenGL ES 3.0 / GL 3.3 core backend. Must be created, used and destroyed with its context
// current (on its own thread: created with it current, and it is current again after). Draw()
// leaves the finished frame in the window's framebuffer; Present() shows it. All calls come from
// one thread.
class GlRenderer : public Renderer {
public:
    using ProcLoader = std::function<void*(const char* name)>;
    using SizeQuery = std::function<glm::ivec2()>;

    // Null (with a log line) when the context lacks an entry point or a shader fails to build.
    static std::unique_ptr<GlRenderer> Create(const ProcLoader& loader, SizeQuery surfaceSize,
                                              const GlRendererOptions& options = {});
    // For the window's current context, in the shading language its context kind needs.
    static std::unique_ptr<GlRenderer> Create(SdlWindow& window, int msaaSamples = GlRendererOptions::kAutoMsaa,
                                              bool drawToWindow = false, GlThreading threading = GlThreading::Caller);
    // One that opens its window (which must stay open as long as the renderer) when it draws its
    // first frame, or at Ready(); until then it costs nothing and reports `size` as its surface.
    // For runs that may never draw (scripted play takes pictures only when asked), and for a game
    // that loads while its window opens. Meshes and the font given before are drawn as usual. If
    // the window cannot be opened nothing is ever drawn.
    static std::unique_ptr<GlRenderer> CreateDeferred(std::function<SdlWindow*()> openWindow, glm::ivec2 size,
                                                      int msaaSamples = GlRendererOptions::kAutoMsaa,
                                                      bool drawToWindow = false,
                                                      GlThreading threading = GlThreading::Caller);
    // What `wanted` comes to in this build.
    static GlThreading EffectiveThreading(GlThreading wanted);
    ~GlRenderer() override;

    // On its own thread, waits for the frame before to be drawn and shown, then hands this one
    // over (a copy: the caller may change its own at once) and returns.
    void Draw(const FrameDesc& frame) override;
    // Shows the last frame in the window, after it is drawn.
    void Present();
    // Returns once every frame handed over has been drawn and shown (at once without a thread).
    void WaitForFrames() const;
    bool Screenshot(const std::string& path) override;
    glm::ivec2 SurfaceSize() const override;

    // Pixels of the last drawn frame, rows from the top.
    bool ReadPixels(PixelImage& out);
    // Waits until the GPU finished everything submitted (for measuring), and on its own thread
    // until every frame handed over is drawn and shown.
    void Finish();
    int MsaaSamples() const;
    // True while frames go straight into the window (asked for, and possible here).
    bool DrawsToWindow() const;
    // Of the last frame drawn; on its own thread, after waiting for the frames handed over.
    const GlFrameStats& LastFrameStats() const;
    bool HasOwnThread() const;
    // CPU time used so far by the renderer's own thread, in milliseconds; 0 without one.
    double GlThreadCpuMs() const;
    // Opens a deferred renderer's window and sets GL up, once; false when that failed. The first
    // frame does it anyway; calling it before makes SurfaceSize() the window's own from then on.
    // After BeginSetUp it waits for the set-up and takes the context back to this thread (unless
    // GL has its own thread, where the context stays).
    bool Ready();
    // Opens a deferred renderer's window here and sets GL up on another thread (its own, with
    // GlThreading::OwnThread), the window's context moved there meanwhile, so that this thread
    // can go on (with the game's first frame) until it draws: Draw, Ready and the destructor wait
    // for it. Until then only SurfaceSize() may be asked, and gives the window's drawable size.
    void BeginSetUp();

private:
    struct Impl;
    GlRenderer();
    // Moves the window's context to a thread that sets GL up: the renderer's own thread, or one for
    // the set-up only, after which Ready() takes the context back.
    void SetUpElsewhere(SdlWindow& window);

    std::unique_ptr<Impl> impl_;
    std::unique_ptr<JobThread> glThread_;  // GlThreading::OwnThread, once set up
};

}  // namespace gr
