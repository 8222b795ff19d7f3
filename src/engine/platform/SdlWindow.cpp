/*
 * Opens an SDL window with an OpenGL context and turns SDL's events into engine input and window
 * state. Create starts SDL video and makes up to two attempts through TryCreate, which fills in
 * the window, context and kind only once both exist. After that, PumpEvents is called once per
 * frame to drain the queue, and Present swaps the buffers. Mouse and touch positions both reach
 * the input as drawable pixels, though SDL reports them in different units. The paused flag
 * outlives a single pump: PumpEvents changes it and reports just the changes, while IsPaused gives
 * the standing state.
 */
#include "engine/platform/SdlWindow.h"

#include <SDL2/SDL.h>
#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlKeys.h"

namespace gr {
namespace {

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

const char* KindName(GlContextKind kind) {
    switch (kind) {
        case GlContextKind::Es30: return "OpenGL ES 3.0";
        case GlContextKind::Core33: return "OpenGL 3.3 core";
        case GlContextKind::None: break;
    }
    return "none";
}

}  // namespace

std::string SdlWindow::VideoDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d != nullptr ? d : "";
}

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
    // Touches arrive as touches only, so one finger is not also a mouse (and vice versa).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error("Window: SDL video init failed: {}", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // Set before any attempt, so that when both fail and the object is dropped, its destructor
    // still shuts down the SDL subsystems started above.
    w->ownsVideo_ = true;
    bool ok = false;
    // Auto passes both conditions and so falls through to the second attempt if the first fails.
    // Es30 skips the second attempt and Core33 skips the first, so an explicit request gets that
    // context or null.
    if (options.context != GlContextRequest::Core33) ok = w->TryCreate(options, GlContextKind::Es30);
    if (!ok && options.context != GlContextRequest::Es30) ok = w->TryCreate(options, GlContextKind::Core33);
    if (!ok) return nullptr;
    Log::Info("Window: {} context on '{}' ({}), drawable {}x{}", KindName(w->kind_), VideoDriver(), w->GlRendererName(),
              w->DrawableSize().x, w->DrawableSize().y);
    return w;
}

bool SdlWindow::TryCreate(const WindowOptions& options, GlContextKind kind) {
    // GL attributes are global to SDL and are read when the window and context are created. They
    // are reset and set again here so that a second attempt does not inherit the first one's
    // values.
    SDL_GL_ResetAttributes();
    bool es = kind == GlContextKind::Es30;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws the scene into its own targets unless it was asked to draw straight in.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthBits);
    // A window drawn into also takes the multisampled scene's resolve, which GL ES allows only
    // between equal colour formats: the targets are RGBA8, so the window gets alpha too.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, options.depthBits > 0 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (window == nullptr) {
        Log::Warning("Window: cannot create a window for {}: {}", KindName(kind), SDL_GetError());
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Log::Warning("Window: no {} context: {}", KindName(kind), SDL_GetError());
        // The members are not set yet, so the destructor would not find this window. It has to go
        // here, before the next attempt creates its own with other attributes.
        SDL_DestroyWindow(window);
        return false;
    }
    window_ = window;
    context_ = context;
    kind_ = kind;
    SDL_GL_MakeCurrent(window, context);
    // The query runs only when depth was asked for; a request of 0 or a failed query both end as
    // 0, otherwise SDL writes the actual size into depthBits_.
    if (options.depthBits <= 0 || SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits_) != 0) depthBits_ = 0;
    // Adaptive vsync first, then plain; the offscreen driver has neither and runs unthrottled.
    vsync_ = options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // Turns the swap interval off explicitly instead of relying on the driver's default. vsync_ is
    // false here, which makes FrameLoop::IdleSeconds do the pacing.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    return true;
}

// The context goes before the window it was created for. Clearing the pointers makes a second call
// do nothing.
void SdlWindow::Destroy() {
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(AsWindow(window_));
    context_ = nullptr;
    window_ = nullptr;
    kind_ = GlContextKind::None;
}

// The subsystems are quit last, as the window and context still need SDL video while they are
// destroyed. SDL counts subsystem starts, so this undoes just the one made in Create.
SdlWindow::~SdlWindow() {
    Destroy();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
    return {w, h};
}

glm::ivec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(AsWindow(window_), &w, &h);
    return {w, h};
}

glm::vec2 SdlWindow::PixelScale() const {
    // A window size of zero is raised to 1, so that the division stays finite.
    glm::ivec2 window = glm::max(WindowSize(), glm::ivec2(1));
    return glm::vec2(DrawableSize()) / glm::vec2(window);
}

std::string SdlWindow::GlVersion() const {
    // Looked up at run time through SDL, so no GL header is needed here. The string can be read
    // only while a context is current on this thread; a failed lookup or a null result becomes an
    // empty string.
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = getString != nullptr ? getString(0x1F02) : nullptr;  // GL_VERSION
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

std::string SdlWindow::GlRendererName() const {
    auto getString = reinterpret_cast<const unsigned char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* s = getString != nullptr ? getString(0x1F01) : nullptr;  // GL_RENDERER
    return s != nullptr ? reinterpret_cast<const char*>(s) : "";
}

void* SdlWindow::GetProcAddress(const char* name) const { return SDL_GL_GetProcAddress(name); }

bool SdlWindow::MakeContextCurrent() {
    if (SDL_GL_MakeCurrent(AsWindow(window_), static_cast<SDL_GLContext>(context_)) == 0) return true;
    Log::Error("Window: the GL context cannot be made current: {}", SDL_GetError());
    return false;
}

// Passing a null context detaches the current one from the calling thread, which must happen
// before another thread can take it with MakeContextCurrent.
void SdlWindow::ReleaseContext() { SDL_GL_MakeCurrent(AsWindow(window_), nullptr); }

void SdlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(AsWindow(window_), title.c_str()); }

void SdlWindow::Present() {
    SDL_GL_SwapWindow(AsWindow(window_));
    ++presents_;
}

WindowEvents SdlWindow::PumpEvents(Input& input) {
    WindowEvents out;
    glm::vec2 scale = PixelScale();
    glm::vec2 drawable(DrawableSize());
    // Reports only real changes: a minimise followed by a move to the background sets out.paused
    // once, and a restore of a window that was not paused reports nothing.
    auto pause = [&](bool on) {
        if (on == paused_) return;
        paused_ = on;
        (on ? out.paused : out.resumed) = true;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
            // Only sets the flag; the loop goes on until the queue is empty, so events behind the
            // quit are still handled.
            case SDL_APP_TERMINATING: out.quit = true; break;
            case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        out.resized = true;
                        // Measured again at once, so that pointer and touch events later in the
                        // same drain are converted with the new size. SDL may send both size
                        // events for one resize, and handling the second merely repeats the work.
                        scale = PixelScale();
                        drawable = glm::vec2(DrawableSize());
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: pause(true); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: pause(false); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: input.ReleaseAll(); break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL made up from touches are dropped, since the finger cases
                // below already deliver them. Only the left button acts as the pointer.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    // SDL gives mouse positions in window units: at a scale of 2, a click at (100,
                    // 50) is injected at (200, 100).
                    input.InjectPointerDown(glm::vec2(float(e.button.x), float(e.button.y)) * scale);
                } else {
                    input.InjectPointerUp(glm::vec2(float(e.button.x), float(e.button.y)) * scale);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                input.InjectPointerMove(glm::vec2(float(e.motion.x), float(e.motion.y)) * scale);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Down
                                   : e.type == SDL_FINGERUP ? TouchPhase::Up
                                                            : TouchPhase::Move;
                // Finger ids count from zero on each touch device: the device is part of the name.
                const std::int64_t finger = (std::int64_t(e.tfinger.touchId) << 32) ^ std::int64_t(e.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so they are multiplied by
                // the drawable size and not by the scale: (0.5, 0.25) on 1280 x 720 becomes (640,
                // 180).
                input.InjectTouch(finger, phase, glm::vec2(e.tfinger.x, e.tfinger.y) * drawable);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats sent while a key is held are skipped, so one press injects one key-down.
                if (e.key.repeat != 0) break;
                input.InjectKey(KeyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    return out;
}

}  // namespace gr
