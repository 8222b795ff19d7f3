#pragma once
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"

namespace gr {

enum class TouchPhase { Down, Move, Up };

// A finger other than the one that drives the primary pointer, as one frame sees it. It keeps the
// pointer's edge rules: a tap within one frame is down this frame and up the next.
struct Touch {
    std::int64_t finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    bool wentDown = false;
    bool held = false;
    bool wentUp = false;
};

// Pointer and keys as one frame sees them. Window events and injected events queue up; BeginFrame
// turns the queue into this frame's state. Edges are never lost: when a press and its release
// arrive within one frame, the press is seen this frame and the release next frame (later events
// wait behind it, in order). Positions are drawable pixels from the top-left, y down.
class Input {
public:
    void BeginFrame();

    bool PointerWentDown() const { return pointerWentDown_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerWentUp() const { return pointerWentUp_; }
    glm::vec2 PointerPosition() const { return pointer_; }
    glm::vec2 PointerDelta() const { return pointerDelta_; }
    // The other fingers on the screen this frame, in the order they came down; a finger that
    // lifted stays listed for the frame in which it went up.
    std::span<const Touch> Touches() const { return touches_; }
    // The primary pointer or any other finger is held.
    bool AnyPointerHeld() const;

    bool KeyHeld(Key key) const { return keysHeld_.test(Index(key)); }
    bool KeyWentDown(Key key) const { return keysDown_.test(Index(key)); }
    bool KeyWentUp(Key key) const { return keysUp_.test(Index(key)); }

    // Filled by the UI toolkit: whether a point is over an element that takes pointer input.
    std::function<bool(glm::vec2)> pointerOverUi;
    bool IsPointerOverUi() const { return pointerOverUi ? pointerOverUi(pointer_) : false; }

    // For the window layer, automation and tests.
    void InjectPointerDown(glm::vec2 position);
    void InjectPointerMove(glm::vec2 position);
    void InjectPointerUp(glm::vec2 position);
    void InjectPointerUp();  // at the last known position
    void InjectKey(Key key, bool down);
    // The first finger down drives the primary pointer until it lifts; every other finger is one
    // of Touches(), also the ones still down after the first lifted.
    void InjectTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position);

    // Queues a release of everything held (the window lost focus: no key may stay stuck).
    void ReleaseAll();
    // Forgets all state and queued events at once.
    void Reset();
    std::size_t PendingEvents() const { return queue_.size(); }

private:
    enum class EventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, TouchDown, TouchMove, TouchUp };
    struct Event {
        EventType type;
        glm::vec2 position{0.0f};
        Key key = Key::Unknown;
        std::int64_t finger = 0;
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e);
    // Whether the pointer will be held once the queue is drained (what a new event builds on).
    bool PointerHeldAfterQueue() const;
    bool KeyHeldAfterQueue(Key key) const;
    bool ApplyTouch(const Event& e);
    Touch* FindTouch(std::int64_t finger);

    std::deque<Event> queue_;
    glm::vec2 pointer_{0.0f};
    glm::vec2 lastQueuedPointer_{0.0f};
    glm::vec2 pointerDelta_{0.0f};
    bool pointerHeld_ = false;
    bool pointerWentDown_ = false;
    bool pointerWentUp_ = false;
    std::bitset<std::size_t(Key::Count)> keysHeld_;
    std::bitset<std::size_t(Key::Count)> keysDown_;
    std::bitset<std::size_t(Key::Count)> keysUp_;
    bool hasPrimaryTouch_ = false;
    std::int64_t primaryTouch_ = 0;
    std::vector<Touch> touches_;
    // Fingers routed to Touches() whose lift has not been queued yet.
    std::vector<std::int64_t> otherFingers_;
};

}  // namespace gr
