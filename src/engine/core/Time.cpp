/*
 * Scales real frame time and cuts it into fixed physics steps, keeping the remainder in the
 * accumulator for the next frame and for FixedAlpha. BeginFrame must come before TakeFixedSteps,
 * which reads its deltaTime.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace gr {

void Time::BeginFrame(float realDt) {
    realDt = std::max(0.0f, realDt);
    unscaledDeltaTime = realDt;
    deltaTime = realDt * std::max(0.0f, timeScale);
    unscaledTime += realDt;
    time += deltaTime;
    ++frameCount;
}

int Time::TakeFixedSteps() {
    fixedStepsThisFrame = CountFixedSteps();
    return fixedStepsThisFrame;
}

int Time::CountFixedSteps() {
    if (deltaTime <= 0.0f || fixedDeltaTime <= 0.0f) return 0;
    accumulator_ += deltaTime;
    int steps = 0;
    // The factor lets a sum that rounding left just short of a step still count; the slightly
    // negative remainder is raised to zero below.
    while (accumulator_ >= fixedDeltaTime * 0.9999f && steps < maxStepsPerFrame) {
        accumulator_ -= fixedDeltaTime;
        ++steps;
    }
    // Drop what could not be simulated rather than carrying a growing debt.
    if (steps == maxStepsPerFrame) accumulator_ = std::min(accumulator_, fixedDeltaTime);
    accumulator_ = std::max(0.0f, accumulator_);
    return steps;
}

float Time::FixedAlpha() const {
    if (fixedDeltaTime <= 0.0f) return 1.0f;
    return std::clamp(accumulator_ / fixedDeltaTime, 0.0f, 1.0f);
}

}  // namespace gr
