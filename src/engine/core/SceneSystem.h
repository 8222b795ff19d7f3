#pragma once

namespace gr {

class Scene;

// An engine module that takes part in the frame (input, physics, audio, drawing). Systems are
// not scene objects: they live as long as the host and survive scene loads.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void BeginFrame(Scene&) {}
    // Before each physics step, ahead of FixedUpdate on the components.
    virtual void BeginFixedStep(Scene&) {}
    // One physics step, after FixedUpdate ran on every component; notifications go out here.
    virtual void FixedStep(Scene&, float dt) {}
    // After Update, timed calls and routines.
    virtual void LateUpdate(Scene&) {}
    virtual void Draw(Scene&) {}
    // After the objects of the previous scene were discarded, before the new one is built.
    virtual void SceneUnloaded(Scene&) {}
};

}  // namespace gr
