#pragma once
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>

#include <glm/vec2.hpp>

#include "engine/input/Key.h"

namespace gr {

enum class TouchPhase { Down, Move, Up };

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
    // Touches drive the primary pointer: the first finger down owns it until it lifts; other
    // fingers are ignored.
    void InjectTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position);

    // Queues a release of everything held (the window lost focus: no key may stay stuck).
    void ReleaseAll();
    // Forgets all state and queued events at once.
    void Reset();
    std::size_t PendingEvents() const { return queue_.size(); }

private:
    enum class EventType { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    struct Event {
        EventType type;
        glm::vec2 position{0.0f};
        Key key = Key::Unknown;
    };
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& e);
    // Whether the pointer will be held once the queue is drained (what a new event builds on).
    bool PointerHeldAfterQueue() const;
    bool KeyHeldAfterQueue(Key key) const;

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
};

}  // namespace gr
