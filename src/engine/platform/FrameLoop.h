#pragma once
#include <functional>

namespace gr {

class Input;
class SdlWindow;

// What the real-time loop drives: the app implements it over its game.
class LoopClient {
public:
    virtual ~LoopClient() = default;
    virtual Input& LoopInput() = 0;
    // The window was minimised or the app sent to the background (true), or brought back.
    virtual void SetPaused(bool paused) = 0;
    virtual void Frame(float dt) = 0;
    // Frames per second to hold when the display does not pace frames; 0 for no limit.
    virtual int TargetFrameRate() const = 0;
    // Runs after each shown frame: work that belongs between frames (writing saves back).
    virtual void FrameShown() {}
};

// One frame of the real-time loop, the same whoever drives it: the desktop loop below, the
// browser's animation-frame callback, or a phone's activity. Each Step drains the window's
// events, runs one game frame with the measured frame time and shows it. The frame time is
// capped so that a stall (a dragged window, a debugger, a hidden tab) never turns into a burst
// of physics steps.
class FrameLoop {
public:
    FrameLoop(SdlWindow& window, LoopClient& client);

    // False once the window was asked to close. A paused window runs no game frame.
    bool Step();
    bool Paused() const;
    // What is left of the frame's budget at the target frame rate when the display does not
    // pace frames itself (no vsync); 0 otherwise. Measured from the start of the last Step.
    double IdleSeconds() const;

    // How a frame is shown: the window's present unless set. A renderer that draws on a thread of
    // its own shows its frames there.
    void SetPresent(std::function<void()> present) { present_ = std::move(present); }

    static constexpr float kMaxFrameTime = 0.1f;

private:
    double Now() const;

    SdlWindow& window_;
    LoopClient& client_;
    std::function<void()> present_;
    double frequency_;
    unsigned long long last_;
    unsigned long long frameStart_;
};

// Blocks until the window is closed or `maxFrames` steps ran (negative: no limit), sleeping
// through pauses and holding the target frame rate without vsync.
void RunDesktopLoop(FrameLoop& loop, long maxFrames);

// Hands the loop to the browser, which steps it once per animation frame; returns at once and
// the loop must live as long as the page. Only in the browser build.
void RunBrowserLoop(FrameLoop& loop);

}  // namespace gr
