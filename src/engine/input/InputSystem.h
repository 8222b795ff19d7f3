#pragma once
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

namespace gr {

// Turns the queued pointer and key events into this frame's state, first thing in the frame.
class InputSystem : public SceneSystem {
public:
    explicit InputSystem(Input& input) : input_(input) {}
    void BeginFrame(Scene&) override { input_.BeginFrame(); }

private:
    Input& input_;
};

}  // namespace gr
