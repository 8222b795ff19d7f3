#pragma once
#include <atomic>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

namespace gr {

class Input;

enum class GlContextKind { None, Es30, Core33 };
// Auto tries OpenGL ES 3.0 first (what phones have), then desktop GL 3.3 core.
enum class GlContextRequest { Auto, Es30, Core33 };

struct WindowOptions {
    std::string title = "gridrig";
    int width = 1280;  // landscape by default
    int height = 720;
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    bool hidden = false;
    // Bits of depth buffer on the window itself: needed only by a renderer that draws the scene
    // straight into the window without multisampling (GlRendererOptions::drawToWindow). A window
    // with a depth buffer also gets an alpha channel, so that a multisampled scene resolves into it.
    int depthBits = 0;
    GlContextRequest context = GlContextRequest::Auto;
};

// What one PumpEvents call saw. paused/resumed are transitions: minimised or sent to the
// background, then restored or brought back. Losing focus is not a pause (it only releases held
// input so no key stays stuck).
struct WindowEvents {
    bool quit = false;
    bool resized = false;
    bool paused = false;
    bool resumed = false;
};

// An SDL window with an OpenGL context current on the calling thread. Works with SDL's
// "offscreen" video driver (no display at all) and under a virtual X server.
class SdlWindow {
public:
    // Null (with a log line) when no window or context can be made.
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Drains the window system's events into `input` (pointer positions in drawable pixels).
    WindowEvents PumpEvents(Input& input);
    // On the thread the context is current on.
    void Present();

    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    // Drawable pixels per window unit (2 on a typical high-density display).
    glm::vec2 PixelScale() const;
    bool IsPaused() const { return paused_; }

    GlContextKind ContextKind() const { return kind_; }
    std::string GlVersion() const;
    std::string GlRendererName() const;
    void* GetProcAddress(const char* name) const;
    // The context is current on one thread at a time: released on one, it may be made current on
    // another (GL set up on a loading thread), and must come back before the window presents.
    bool MakeContextCurrent();
    void ReleaseContext();
    bool VsyncEnabled() const { return vsync_; }
    // What the window's framebuffer really got (0 when none was asked for or the driver gave none).
    int DepthBits() const { return depthBits_; }
    // Frames presented so far: after a present the back buffer's content is undefined.
    long PresentCount() const { return presents_; }
    void SetTitle(const std::string& title);

    // The name of the SDL video driver in use ("x11", "offscreen", ...).
    static std::string VideoDriver();

private:
    SdlWindow() = default;
    bool TryCreate(const WindowOptions& options, GlContextKind kind);
    void Destroy();

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    GlContextKind kind_ = GlContextKind::None;
    bool paused_ = false;
    bool vsync_ = false;
    int depthBits_ = 0;
    std::atomic<long> presents_{0};  // counted on the thread that holds the context, read on any
    bool ownsVideo_ = false;
};

}  // namespace gr
