/*
 * Turns injected pointer, key and touch events into per-frame state. The Inject calls only append
 * to `queue_`; BeginFrame, meant to run once per frame, clears the last frame's edge flags and
 * applies events in order. It stops at an event that would put a press and a release of the same
 * pointer, key or finger into one frame, and leaves the rest for the next call. One finger at a
 * time can drive the pointer; others are tracked in `touches_`.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace gr {

void Input::BeginFrame() {
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    keysDown_.reset();
    keysUp_.reset();
    // A lifted touch stays listed for one frame so that readers can see `wentUp`.
    std::erase_if(touches_, [](const Touch& t) { return t.wentUp; });
    for (Touch& t : touches_) {
        t.wentDown = false;
        t.delta = t.position;  // the position before this frame's events
    }
    glm::vec2 before = pointer_;
    while (!queue_.empty()) {
        // Down and Up queued together take two frames: the first applies Down and stops at Up, the
        // second clears `pointerWentDown_` and applies Up. Breaking instead of skipping keeps
        // later events behind the one that waits.
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
    pointerDelta_ = pointer_ - before;
    // `delta` held the old position until now: from (10, 10) to (14, 10) gives (4, 0). A new touch
    // has no old position and gets zero.
    for (Touch& t : touches_) t.delta = t.wentDown ? glm::vec2(0.0f) : t.position - t.delta;
}

bool Input::AnyPointerHeld() const {
    return pointerHeld_ || std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.held; });
}

// The result points into the `touches_` vector, so it is good only until an element is added or
// erased.
Touch* Input::FindTouch(std::int64_t finger) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [finger](const Touch& t) { return t.finger == finger; });
    return it == touches_.end() ? nullptr : &*it;
}

bool Input::ApplyTouch(const Event& e) {
    Touch* t = FindTouch(e.finger);
    switch (e.type) {
        case EventType::TouchDown:
            if (t && t->held) return true;
            if (t) return false;  // lifted this frame: down again next frame
            touches_.push_back(Touch{e.finger, e.position, glm::vec2(0.0f), true, true, false});
            return true;
        case EventType::TouchMove:
            if (t && t->held) t->position = e.position;
            return true;
        case EventType::TouchUp:
            if (!t || !t->held) return true;
            if (t->wentDown) return false;  // down this frame: up next frame
            t->held = false;
            t->wentUp = true;
            t->position = e.position;
            return true;
        default:
            return true;
    }
}

bool Input::Apply(const Event& e) {
    switch (e.type) {
        case EventType::PointerDown:
            if (pointerHeld_) return true;  // a repeated press changes nothing
            if (pointerWentUp_) return false;  // released this frame: press again next frame
            pointerHeld_ = true;
            pointerWentDown_ = true;
            pointer_ = e.position;
            return true;
        case EventType::PointerMove:
            pointer_ = e.position;
            return true;
        case EventType::PointerUp:
            if (!pointerHeld_) return true;
            if (pointerWentDown_) return false;  // pressed this frame: release next frame
            pointerHeld_ = false;
            pointerWentUp_ = true;
            pointer_ = e.position;
            return true;
        case EventType::KeyDown: {
            std::size_t k = Index(e.key);
            // Key repeats while held are consumed here and raise no second down edge.
            if (keysHeld_.test(k)) return true;
            if (keysUp_.test(k)) return false;
            keysHeld_.set(k);
            keysDown_.set(k);
            return true;
        }
        case EventType::TouchDown:
        case EventType::TouchMove:
        case EventType::TouchUp:
            return ApplyTouch(e);
        case EventType::KeyUp: {
            std::size_t k = Index(e.key);
            if (!keysHeld_.test(k)) return true;
            if (keysDown_.test(k)) return false;
            keysHeld_.reset(k);
            keysUp_.set(k);
            return true;
        }
    }
    // An event that matches no case is consumed; returning false would hold up the queue in every
    // later frame.
    return true;
}

void Input::InjectPointerDown(glm::vec2 position) {
    lastQueuedPointer_ = position;
    queue_.push_back({EventType::PointerDown, position});
}

void Input::InjectPointerMove(glm::vec2 position) {
    lastQueuedPointer_ = position;
    queue_.push_back({EventType::PointerMove, position});
}

void Input::InjectPointerUp(glm::vec2 position) {
    lastQueuedPointer_ = position;
    queue_.push_back({EventType::PointerUp, position});
}

// With a move to (50, 20) still queued, the release lands at (50, 20) and not at the older
// `pointer_`.
void Input::InjectPointerUp() { InjectPointerUp(queue_.empty() ? pointer_ : lastQueuedPointer_); }

void Input::InjectKey(Key key, bool down) {
    if (key == Key::Unknown || key == Key::Count) return;
    queue_.push_back({down ? EventType::KeyDown : EventType::KeyUp, glm::vec2(0.0f), key});
}

void Input::InjectTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position) {
    const bool primary = hasPrimaryTouch_ && finger == primaryTouch_;
    const auto other = std::find(otherFingers_.begin(), otherFingers_.end(), finger);
    if (phase == TouchPhase::Down) {
        if (primary || other != otherFingers_.end()) return;  // already down
        // The primary pointer goes to a finger only while nothing else holds it.
        if (!hasPrimaryTouch_ && !PointerHeldAfterQueue()) {
            hasPrimaryTouch_ = true;
            primaryTouch_ = finger;
            InjectPointerDown(position);
        } else {
            otherFingers_.push_back(finger);
            queue_.push_back({EventType::TouchDown, position, Key::Unknown, finger});
        }
        return;
    }
    if (primary) {
        if (phase == TouchPhase::Move) {
            InjectPointerMove(position);
        } else {
            // Fingers already in `otherFingers_` are not promoted; the pointer stays free until a
            // new press.
            hasPrimaryTouch_ = false;
            InjectPointerUp(position);
        }
        return;
    }
    // Moves and lifts of a finger with no recorded down are dropped, such as those arriving after
    // ReleaseAll.
    if (other == otherFingers_.end()) return;
    if (phase == TouchPhase::Up) otherFingers_.erase(other);
    queue_.push_back({phase == TouchPhase::Move ? EventType::TouchMove : EventType::TouchUp, position, Key::Unknown, finger});
}

bool Input::PointerHeldAfterQueue() const {
    bool held = pointerHeld_;
    for (const Event& e : queue_) {
        if (e.type == EventType::PointerDown) held = true;
        if (e.type == EventType::PointerUp) held = false;
    }
    return held;
}

bool Input::KeyHeldAfterQueue(Key key) const {
    bool held = keysHeld_.test(Index(key));
    for (const Event& e : queue_) {
        if (e.key != key) continue;
        if (e.type == EventType::KeyDown) held = true;
        if (e.type == EventType::KeyUp) held = false;
    }
    return held;
}

// Queues releases instead of clearing state, so that the up edges show in later BeginFrame calls;
// anything already queued is applied first.
void Input::ReleaseAll() {
    if (PointerHeldAfterQueue()) InjectPointerUp();
    hasPrimaryTouch_ = false;
    for (std::int64_t finger : otherFingers_) {
        const Touch* t = FindTouch(finger);
        queue_.push_back({EventType::TouchUp, t ? t->position : glm::vec2(0.0f), Key::Unknown, finger});
    }
    otherFingers_.clear();
    for (std::size_t k = 1; k < std::size_t(Key::Count); ++k) {
        if (KeyHeldAfterQueue(static_cast<Key>(k))) InjectKey(static_cast<Key>(k), false);
    }
}

// Drops held state and queued events at once, without up edges, where ReleaseAll queues releases.
// `pointer_` keeps its last position.
void Input::Reset() {
    queue_.clear();
    pointerHeld_ = pointerWentDown_ = pointerWentUp_ = false;
    pointerDelta_ = glm::vec2(0.0f);
    keysHeld_.reset();
    keysDown_.reset();
    keysUp_.reset();
    hasPrimaryTouch_ = false;
    touches_.clear();
    otherFingers_.clear();
}

}  // namespace gr
