/*
 * Steps one video through Idle, Loading, Ready, Showing and back to Idle. Load, Show and Skip each
 * act from a single state, and Advance runs the clocks of the two timed states, making at most one
 * transition a call.
 */
#include "services/local/LocalRewardedVideo.h"

#include <algorithm>

namespace gr {

bool LocalRewardedVideo::Load() {
    if (state_ != State::Idle) return false;
    state_ = State::Loading;
    loadLeft_ = timing_.loadTime;
    return true;
}

bool LocalRewardedVideo::Show() {
    if (state_ != State::Ready) return false;
    state_ = State::Showing;
    played_ = 0.0f;
    return true;
}

bool LocalRewardedVideo::Skip() {
    if (!CanSkip()) return false;
    state_ = State::Idle;
    played_ = 0.0f;
    return true;
}

LocalRewardedVideo::Step LocalRewardedVideo::Advance(float dt) {
    dt = std::max(0.0f, dt);
    if (state_ == State::Loading) {
        loadLeft_ -= dt;
        if (loadLeft_ > 0.0f) return Step::None;
        // Each retry uses up one failure too: a count of 2 gives two failed results, then Ready.
        if (failuresLeft_ > 0) {
            --failuresLeft_;
            // The state stays Loading; with the default timing the next result is due after 5.0 +
            // 1.5 = 6.5 seconds.
            loadLeft_ = timing_.retryDelay + timing_.loadTime;
            return Step::LoadFailed;
        }
        state_ = State::Ready;
        return Step::Loaded;
    }
    if (state_ == State::Showing) {
        played_ += dt;
        if (played_ < timing_.length) return Step::None;
        state_ = State::Idle;
        played_ = 0.0f;
        return Step::Completed;
    }
    return Step::None;
}

float LocalRewardedVideo::SecondsLeft() const {
    return IsShowing() ? std::max(0.0f, timing_.length - played_) : 0.0f;
}

bool LocalRewardedVideo::CanSkip() const { return IsShowing() && played_ >= timing_.skippableAfter; }

float LocalRewardedVideo::SecondsUntilSkippable() const {
    return IsShowing() ? std::max(0.0f, timing_.skippableAfter - played_) : 0.0f;
}

float LocalRewardedVideo::Progress() const {
    // The length test keeps the division below from dividing by zero.
    if (!IsShowing() || timing_.length <= 0.0f) return 0.0f;
    return std::clamp(played_ / timing_.length, 0.0f, 1.0f);
}

}  // namespace gr
