#pragma once

namespace gr {

// Frame time, physics step and time scale of one scene host. A time scale of 0 runs no physics
// step and gives a zero frame time.
class Time {
public:
    float deltaTime = 0.0f;          // scaled frame time
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;    // physics step length
    float timeScale = 1.0f;
    float time = 0.0f;               // scaled time since start
    float unscaledTime = 0.0f;
    long frameCount = 0;
    int targetFrameRate = -1;        // -1: as fast as the platform allows
    int maxStepsPerFrame = 4;        // a slow frame cannot spiral into ever more steps
    bool inFixedStep = false;
    int fixedStepsThisFrame = 0;     // steps the current frame ran (set by TakeFixedSteps)

    void BeginFrame(float realDt);
    // Number of physics steps to run this frame, consuming the accumulator.
    int TakeFixedSteps();
    // How far this frame lies past the last physics step, as a fraction of a step (0..1).
    float FixedAlpha() const;
    // Drops the part of a step carried over from earlier frames, so that what a freshly loaded
    // scene simulates does not depend on how many frames the scenes before it ran.
    void ResetStepPhase() { accumulator_ = 0.0f; }

private:
    int CountFixedSteps();

    float accumulator_ = 0.0f;
};

}  // namespace gr
