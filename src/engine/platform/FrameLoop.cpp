/*
 * Runs one game frame per Step and measures the time between frames with SDL's performance
 * counter. Step pumps the window first, passes pause changes on to the client, then runs and shows
 * a frame unless the window is paused. The desktop driver calls Step in a loop and sleeps for
 * whatever IdleSeconds leaves; the browser driver lets the page's animation frames call it
 * instead.
 */
#include "engine/platform/FrameLoop.h"

#include <SDL2/SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/Log.h"
#include "engine/platform/SdlWindow.h"

namespace gr {

FrameLoop::FrameLoop(SdlWindow& window, LoopClient& client)
    : window_(window),
      client_(client),
      frequency_(double(SDL_GetPerformanceFrequency())),
      last_(SDL_GetPerformanceCounter()),
      frameStart_(last_) {}

bool FrameLoop::Step() {
    const WindowEvents ev = window_.PumpEvents(client_.LoopInput());
    if (ev.quit) return false;
    if (ev.paused) client_.SetPaused(true);
    if (ev.resumed) client_.SetPaused(false);
    frameStart_ = SDL_GetPerformanceCounter();
    const float dt = std::min(kMaxFrameTime, float(double(frameStart_ - last_) / frequency_));
    // Moved on before the pause check, so that paused steps use up their time and the first frame
    // after a resume does not get the whole pause as its dt.
    last_ = frameStart_;
    if (window_.IsPaused()) return true;
    client_.Frame(dt);
    if (present_) present_();
    else window_.Present();
    client_.FrameShown();
    return true;
}

bool FrameLoop::Paused() const { return window_.IsPaused(); }

double FrameLoop::IdleSeconds() const {
    const int target = client_.TargetFrameRate();
    if (window_.VsyncEnabled() || target <= 0) return 0.0;
    const double spent = double(SDL_GetPerformanceCounter() - frameStart_) / frequency_;
    // At a target of 60 with 0.010 s spent this is 0.0167 - 0.010, about 0.0067 s, which the
    // desktop loop turns into a 6 ms delay. An overlong frame gives 0.
    return std::max(0.0, 1.0 / target - spent);
}

void RunDesktopLoop(FrameLoop& loop, long maxFrames) {
    for (long frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
        if (!loop.Step()) break;
        if (loop.Paused()) {
            // Polls a paused window about 20 times a second; continue still runs ++frame, so these
            // steps count towards maxFrames.
            SDL_Delay(50);
            continue;
        }
        const double idle = loop.IdleSeconds();
        if (idle > 0.0) SDL_Delay(Uint32(idle * 1000.0));
    }
}

#ifdef __EMSCRIPTEN__
namespace {

void BrowserFrame(void* arg) {
    // A page cannot be closed from inside; a quit request only stops the game's frames.
    if (!static_cast<FrameLoop*>(arg)->Step()) emscripten_cancel_main_loop();
}

}  // namespace

void RunBrowserLoop(FrameLoop& loop) {
    // 0 frames per second: the browser's animation frames pace the loop (the display's rate).
    emscripten_set_main_loop_arg(BrowserFrame, &loop, 0, false);
}
#else
void RunBrowserLoop(FrameLoop& loop) {
    Log::Error("FrameLoop: the browser loop exists only in the browser build; running the desktop loop");
    RunDesktopLoop(loop, -1);
}
#endif

}  // namespace gr
