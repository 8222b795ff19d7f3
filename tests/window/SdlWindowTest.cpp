/*
 * Pushes hand-made SDL events into the queue and checks what the window makes of them. PumpEvents
 * drains that queue: pause, resume and quit come back in its result, while mouse, keys and fingers
 * are passed on to the Input given to it. Those show only after BeginFrame, so the input tests run
 * push, pump, begin frame, check, in that order. Tests that compare states pump once beforehand to
 * clear out events left from opening the window.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "WindowFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlKeys.h"

namespace gr {
namespace {

class SdlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = MakeOffscreenWindow(GlContextRequest::Auto, 960, 540);
        if (window_ == nullptr) GTEST_SKIP() << "no GL context with the offscreen driver";
        // The freshly made window's GL context is current, which is how its id is found without
        // access to the SDL handle. The pushed window, key, button and finger events carry this
        // id.
        windowId_ = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    }

    // The event starts zeroed so that no field is left undefined. SDL copies it into its queue, so
    // a local variable is enough.
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = windowId_;
        SDL_PushEvent(&e);
    }
    void PushKey(Key key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the key symbol is filled in; the scancode stays 0.
        e.key.keysym.sym = SdlFromKey(key);
        e.key.windowID = windowId_;
        SDL_PushEvent(&e);
    }
    // x and y are window coordinates, not drawable pixels; the two differ by PixelScale.
    void PushButton(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = windowId_;
        SDL_PushEvent(&e);
    }

    // x and y are fractions of the window from 0 to 1, as SDL reports touches. A finger is
    // identified by device and finger number together.
    void PushFinger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = windowId_;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<SdlWindow> window_;
    Uint32 windowId_ = 0;
    Input input_;
};

TEST_F(SdlWindowTest, OpensLandscapeWithAContext) {
    EXPECT_EQ(SdlWindow::VideoDriver(), "offscreen");
    EXPECT_NE(window_->ContextKind(), GlContextKind::None);
    EXPECT_EQ(window_->DrawableSize(), glm::ivec2(960, 540));
    EXPECT_FALSE(window_->GlVersion().empty());
}

TEST_F(SdlWindowTest, MinimiseAndBackgroundPauseButFocusLossDoesNot) {
    window_->PumpEvents(input_);  // drop the creation events
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The returned events describe this one pump, whereas IsPaused is the state that lasts between
    // pumps. Both are checked, since a change could reach one and not the other.
    WindowEvents e = window_->PumpEvents(input_);
    EXPECT_FALSE(e.paused);
    EXPECT_FALSE(window_->IsPaused());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    e = window_->PumpEvents(input_);
    EXPECT_TRUE(e.paused);
    EXPECT_TRUE(window_->IsPaused());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    e = window_->PumpEvents(input_);
    EXPECT_TRUE(e.resumed);
    EXPECT_FALSE(window_->IsPaused());

    // The app events concern the whole program and have no window id, so they are pushed without
    // the helper. The same struct serves twice because the queue holds its own copy.
    SDL_Event bg{};
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&bg);
    EXPECT_TRUE(window_->PumpEvents(input_).paused);
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&bg);
    EXPECT_TRUE(window_->PumpEvents(input_).resumed);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(window_->PumpEvents(input_).quit);
}

TEST_F(SdlWindowTest, MouseAndKeysReachInputAndFocusLossReleasesThem) {
    window_->PumpEvents(input_);
    PushButton(true, 100, 50);
    PushKey(Key::W, true);
    window_->PumpEvents(input_);
    input_.BeginFrame();
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(100, 50) * window_->PixelScale());
    EXPECT_TRUE(input_.KeyHeld(Key::W));

    // No key-up or button-up is pushed here, so the releases can come only from the handling of
    // the focus loss.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window_->PumpEvents(input_);
    input_.BeginFrame();
    EXPECT_FALSE(input_.PointerHeld());
    EXPECT_FALSE(input_.KeyHeld(Key::W));
}

// Every finger reaches the input, the first as the pointer and the others as touches, also two
// fingers that carry the same number on two touch devices; focus loss lifts them all.
TEST_F(SdlWindowTest, EveryFingerReachesInputAndFocusLossLiftsThem) {
    window_->PumpEvents(input_);
    const glm::vec2 drawable(window_->DrawableSize());
    // Both fingers have number 0 and differ only by device, 1 and 2. In a 960 by 540 drawable they
    // land at (240, 270) and (720, 270).
    PushFinger(SDL_FINGERDOWN, 1, 0, 0.25f, 0.5f);
    PushFinger(SDL_FINGERDOWN, 2, 0, 0.75f, 0.5f);
    window_->PumpEvents(input_);
    input_.BeginFrame();
    EXPECT_TRUE(input_.PointerWentDown());
    EXPECT_EQ(input_.PointerPosition(), glm::vec2(0.25f, 0.5f) * drawable);
    ASSERT_EQ(input_.Touches().size(), 1u);
    EXPECT_EQ(input_.Touches()[0].position, glm::vec2(0.75f, 0.5f) * drawable);

    // Lifts only the finger on device 1. If the device were ignored, this could release the other
    // finger 0, which must stay held as a touch.
    PushFinger(SDL_FINGERUP, 1, 0, 0.25f, 0.5f);
    window_->PumpEvents(input_);
    input_.BeginFrame();
    EXPECT_FALSE(input_.PointerHeld());
    EXPECT_TRUE(input_.AnyPointerHeld());

    // By now one touch is left and the primary pointer is free, so this shows that focus loss also
    // lifts fingers other than the first.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    window_->PumpEvents(input_);
    input_.BeginFrame();
    EXPECT_FALSE(input_.AnyPointerHeld());
}

}  // namespace
}  // namespace gr
