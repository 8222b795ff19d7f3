// Input needs no window; its tests live here because this program is the one that links it.
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace gr {
namespace {

// One frame's pointer flags. down and up are edges that last a single frame, while held is a
// level: the press frame has both down and held set, and the release frame has up alone.
struct PointerState {
    bool down, held, up;
};

PointerState Pointer(const Input& in) { return {in.PointerWentDown(), in.PointerHeld(), in.PointerWentUp()}; }

// Checks all three flags at once, so an edge that comes with the wrong level is caught too. The
// frame number only labels the failure message.
void ExpectPointer(const Input& in, PointerState expected, int frame) {
    PointerState s = Pointer(in);
    EXPECT_EQ(s.down, expected.down) << "frame " << frame;
    EXPECT_EQ(s.held, expected.held) << "frame " << frame;
    EXPECT_EQ(s.up, expected.up) << "frame " << frame;
}

// Injected events show up at the next BeginFrame, so each step injects first, then begins a frame,
// then looks. The fourth frame has no new event and proves that the up edge does not linger.
TEST(Input, PressHoldReleaseGiveOneEdgeEach) {
    Input in;
    in.InjectPointerDown({10, 20});
    in.BeginFrame();
    ExpectPointer(in, {true, true, false}, 0);
    EXPECT_EQ(in.PointerPosition(), glm::vec2(10, 20));
    in.InjectPointerMove({15, 25});
    in.BeginFrame();
    ExpectPointer(in, {false, true, false}, 1);
    // The delta is the movement since the previous frame: (15, 25) - (10, 20) = (5, 5).
    EXPECT_EQ(in.PointerDelta(), glm::vec2(5, 5));
    in.InjectPointerUp({16, 26});
    in.BeginFrame();
    ExpectPointer(in, {false, false, true}, 2);
    EXPECT_EQ(in.PointerPosition(), glm::vec2(16, 26));
    in.BeginFrame();
    ExpectPointer(in, {false, false, false}, 3);
}

// Two whole taps are queued before the first frame. A frame takes no second edge of the same
// button, so the four events need four frames: down, up, down, up. The fifth finds the queue
// empty, and the position stays at the last release, (3, 3).
TEST(Input, TapWithinOneFrameIsSeenOverTwoFrames) {
    Input in;
    in.InjectPointerDown({1, 1});
    in.InjectPointerUp({1, 1});
    in.InjectPointerDown({2, 2});
    in.InjectPointerUp({3, 3});
    const PointerState expected[] = {{true, true, false}, {false, false, true}, {true, true, false},
                                     {false, false, true}, {false, false, false}};
    for (int frame = 0; frame < 5; ++frame) {
        in.BeginFrame();
        ExpectPointer(in, expected[frame], frame);
    }
    EXPECT_EQ(in.PointerPosition(), glm::vec2(3, 3));
    EXPECT_EQ(in.PendingEvents(), 0u);
}

// W is pressed and released before one frame begins, so its release is put off to the second
// frame. Events are not reordered around such a wait, even for another key.
TEST(Input, KeysHaveTheSameEdgeRules) {
    Input in;
    in.InjectKey(Key::W, true);
    in.InjectKey(Key::W, false);
    in.InjectKey(Key::Space, true);
    in.BeginFrame();
    EXPECT_TRUE(in.KeyWentDown(Key::W));
    EXPECT_TRUE(in.KeyHeld(Key::W));
    // The space press queued behind W's early release waits for it, keeping order.
    EXPECT_FALSE(in.KeyHeld(Key::Space));
    in.BeginFrame();
    EXPECT_TRUE(in.KeyWentUp(Key::W));
    EXPECT_FALSE(in.KeyHeld(Key::W));
    EXPECT_TRUE(in.KeyWentDown(Key::Space));
    in.BeginFrame();
    EXPECT_TRUE(in.KeyHeld(Key::Space));
    EXPECT_FALSE(in.KeyWentDown(Key::Space));
    EXPECT_FALSE(in.KeyHeld(Key::A));
}

// The primary pointer belongs to the finger that went down first, until that finger lifts. Here 7
// owns it, so the moves and the release of 8 must change neither its position nor its held state.
TEST(Input, FirstFingerOwnsThePrimaryPointer) {
    Input in;
    in.InjectTouch(7, TouchPhase::Down, {100, 100});
    in.InjectTouch(8, TouchPhase::Down, {500, 500});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentDown());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(100, 100));
    in.InjectTouch(8, TouchPhase::Move, {600, 600});
    in.InjectTouch(8, TouchPhase::Up, {600, 600});
    in.InjectTouch(7, TouchPhase::Move, {120, 110});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerHeld());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(120, 110));
    in.InjectTouch(7, TouchPhase::Up, {120, 110});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentUp());
    // With the first finger gone, the next touch takes over.
    in.InjectTouch(9, TouchPhase::Down, {5, 5});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentDown());
}

// Every finger but the one on the primary pointer is a touch with the pointer's edge rules; any
// of them held counts as the pointer held, also after the first finger lifted.
TEST(Input, OtherFingersAreTouchesAndAnyOfThemHoldsThePointer) {
    Input in;
    in.InjectTouch(7, TouchPhase::Down, {100, 100});
    in.InjectTouch(8, TouchPhase::Down, {500, 500});
    in.BeginFrame();
    // The finger on the primary pointer is not listed among the touches, so two fingers down give
    // one entry. This is an ASSERT because the next lines index the list.
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].finger, 8);
    EXPECT_TRUE(in.Touches()[0].wentDown);
    EXPECT_EQ(in.Touches()[0].position, glm::vec2(500, 500));
    in.InjectTouch(7, TouchPhase::Up, {100, 100});
    in.InjectTouch(8, TouchPhase::Move, {520, 490});
    in.BeginFrame();
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_TRUE(in.AnyPointerHeld());
    EXPECT_FALSE(in.Touches()[0].wentDown);
    // (520, 490) - (500, 500) = (20, -10).
    EXPECT_EQ(in.Touches()[0].delta, glm::vec2(20, -10));
    // The primary pointer is free again: the next finger down takes it.
    in.InjectTouch(9, TouchPhase::Down, {5, 5});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentDown());
    // Still one entry: finger 9 went to the pointer, and finger 8 does not move up to it although
    // it has been down longer.
    EXPECT_EQ(in.Touches().size(), 1u);
    // A tap of a fourth finger within one frame: down now, up in the next frame, gone after.
    in.InjectTouch(10, TouchPhase::Down, {6, 6});
    in.InjectTouch(10, TouchPhase::Up, {6, 6});
    in.BeginFrame();
    ASSERT_EQ(in.Touches().size(), 2u);
    // Finger 10 comes behind finger 8 in the list, hence index 1.
    EXPECT_TRUE(in.Touches()[1].wentDown && in.Touches()[1].held);
    in.BeginFrame();
    EXPECT_TRUE(in.Touches()[1].wentUp && !in.Touches()[1].held);
    in.BeginFrame();
    EXPECT_EQ(in.Touches().size(), 1u);
    in.InjectTouch(9, TouchPhase::Up, {5, 5});
    in.InjectTouch(8, TouchPhase::Up, {520, 490});
    in.BeginFrame();
    // A lifted touch stays listed for the one frame that reports wentUp and is removed at the next
    // BeginFrame. Callers therefore have to check held rather than take presence in the list as
    // contact.
    EXPECT_TRUE(in.Touches()[0].wentUp);
    EXPECT_FALSE(in.AnyPointerHeld());
    in.BeginFrame();
    EXPECT_TRUE(in.Touches().empty());
}

// One finger is on the primary pointer and one is a touch, so both kinds of contact have to be let
// go. The release becomes visible at the BeginFrame after ReleaseAll.
TEST(Input, ReleaseAllLiftsEveryFinger) {
    Input in;
    in.InjectTouch(1, TouchPhase::Down, {10, 10});
    in.InjectTouch(2, TouchPhase::Down, {20, 20});
    in.BeginFrame();
    in.ReleaseAll();
    in.BeginFrame();
    EXPECT_FALSE(in.AnyPointerHeld());
    // The fingers are forgotten: the next touch down takes the primary pointer again.
    in.BeginFrame();
    in.InjectTouch(2, TouchPhase::Down, {30, 30});
    in.BeginFrame();
    EXPECT_TRUE(in.PointerWentDown());
    EXPECT_TRUE(in.Touches().empty());
}

// Covers both states at the moment of the call: the pointer and W are already held, while the
// press of D is still queued. Two frames follow, so that a press that was merely delayed would
// show up.
TEST(Input, ReleaseAllLetsGoOfEverythingHeldOrAboutToBe) {
    Input in;
    in.InjectPointerDown({4, 4});
    in.InjectKey(Key::W, true);
    in.BeginFrame();
    in.InjectKey(Key::D, true);
    in.ReleaseAll();
    in.BeginFrame();
    in.BeginFrame();
    EXPECT_FALSE(in.PointerHeld());
    EXPECT_FALSE(in.KeyHeld(Key::W));
    EXPECT_FALSE(in.KeyHeld(Key::D));
}

// Without a hook the answer is false. With one, it is asked about the current pointer position, so
// a move counts only after BeginFrame.
TEST(Input, PointerOverUiAsksTheHookAtThePointer) {
    Input in;
    EXPECT_FALSE(in.IsPointerOverUi());
    in.pointerOverUi = [](glm::vec2 p) { return p.x < 100.0f; };
    in.InjectPointerMove({50, 0});
    in.BeginFrame();
    EXPECT_TRUE(in.IsPointerOverUi());
    in.InjectPointerMove({150, 0});
    in.BeginFrame();
    EXPECT_FALSE(in.IsPointerOverUi());
}

TEST(Input, KeyNamesRoundTrip) {
    // Walks the enum by number from 1 up to Count, so a key added before Count is covered here
    // without an edit and needs a name that maps back to it.
    for (int k = 1; k < int(Key::Count); ++k) {
        Key key = static_cast<Key>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    // Lower-case names are accepted as well, and a name that matches no key gives Key::Unknown.
    EXPECT_EQ(KeyFromName("space"), Key::Space);
    EXPECT_EQ(KeyFromName("w"), Key::W);
    EXPECT_EQ(KeyFromName("nope"), Key::Unknown);
}

}  // namespace
}  // namespace gr
