#pragma once

namespace gr {

struct RewardedVideoTiming {
    float loadTime = 1.5f;
    float length = 5.0f;
    float skippableAfter = 3.0f;
    float retryDelay = 5.0f;
};

// The rewarded video of the local mediation service: it loads for a while, then plays as an
// in-game overlay with a countdown. After `skippableAfter` seconds the player may skip it, which
// forfeits the reward. A load that fails is retried by itself after `retryDelay`.
//
// Plain state; it runs only on the frame time it is given.
class LocalRewardedVideo {
public:
    enum class State { Idle, Loading, Ready, Showing };
    enum class Step { None, Loaded, LoadFailed, Completed };

    using Timing = RewardedVideoTiming;

    explicit LocalRewardedVideo(Timing timing = {}) : timing_(timing) {}

    // False (and nothing changes) unless Idle.
    bool Load();
    // False unless Ready.
    bool Show();
    // False unless showing and skippable; the video then stops without completing.
    bool Skip();
    // Advances the load or the playback; tells what finished in this step, if anything.
    Step Advance(float dt);
    // The next `count` loads fail (drills and tests of the failure paths).
    void FailNextLoads(int count) { failuresLeft_ = count; }

    State GetState() const { return state_; }
    bool IsShowing() const { return state_ == State::Showing; }
    float Duration() const { return timing_.length; }
    float SecondsLeft() const;
    bool CanSkip() const;
    float SecondsUntilSkippable() const;
    // 0 at the start of the video, 1 at its end; 0 when not showing.
    float Progress() const;

private:
    Timing timing_;
    State state_ = State::Idle;
    float loadLeft_ = 0.0f;
    float played_ = 0.0f;
    int failuresLeft_ = 0;
};

}  // namespace gr
