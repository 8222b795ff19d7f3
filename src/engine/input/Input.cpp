#include "engine/input/Input.h"

namespace gr {

void Input::BeginFrame() {
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    keysDown_.reset();
    keysUp_.reset();
    glm::vec2 before = pointer_;
    while (!queue_.empty()) {
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }
    pointerDelta_ = pointer_ - before;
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
            if (keysHeld_.test(k)) return true;
            if (keysUp_.test(k)) return false;
            keysHeld_.set(k);
            keysDown_.set(k);
            return true;
        }
        case EventType::KeyUp: {
            std::size_t k = Index(e.key);
            if (!keysHeld_.test(k)) return true;
            if (keysDown_.test(k)) return false;
            keysHeld_.reset(k);
            keysUp_.set(k);
            return true;
        }
    }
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

void Input::InjectPointerUp() { InjectPointerUp(queue_.empty() ? pointer_ : lastQueuedPointer_); }

void Input::InjectKey(Key key, bool down) {
    if (key == Key::Unknown || key == Key::Count) return;
    queue_.push_back({down ? EventType::KeyDown : EventType::KeyUp, glm::vec2(0.0f), key});
}

void Input::InjectTouch(std::int64_t finger, TouchPhase phase, glm::vec2 position) {
    if (phase == TouchPhase::Down) {
        if (hasPrimaryTouch_) return;
        hasPrimaryTouch_ = true;
        primaryTouch_ = finger;
        InjectPointerDown(position);
        return;
    }
    if (!hasPrimaryTouch_ || finger != primaryTouch_) return;
    if (phase == TouchPhase::Move) {
        InjectPointerMove(position);
    } else {
        hasPrimaryTouch_ = false;
        InjectPointerUp(position);
    }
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

void Input::ReleaseAll() {
    if (PointerHeldAfterQueue()) InjectPointerUp();
    hasPrimaryTouch_ = false;
    for (std::size_t k = 1; k < std::size_t(Key::Count); ++k) {
        if (KeyHeldAfterQueue(static_cast<Key>(k))) InjectKey(static_cast<Key>(k), false);
    }
}

void Input::Reset() {
    queue_.clear();
    pointerHeld_ = pointerWentDown_ = pointerWentUp_ = false;
    pointerDelta_ = glm::vec2(0.0f);
    keysHeld_.reset();
    keysDown_.reset();
    keysUp_.reset();
    hasPrimaryTouch_ = false;
}

}  // namespace gr
