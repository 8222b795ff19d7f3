#pragma once
#include <functional>

#include "engine/platform/FrameLoop.h"

namespace gr {

class GameHost;

// The game host as the platform's frame loop sees it.
class GameLoopClient : public LoopClient {
public:
    explicit GameLoopClient(GameHost& host);

    Input& LoopInput() override;
    void SetPaused(bool paused) override;
    void Frame(float dt) override;
    int TargetFrameRate() const override;
    void FrameShown() override;

    // Called after a frame in which the save store committed a change: the browser build writes
    // its file system back to persistent storage then.
    std::function<void()> onStoreCommitted;
    // Called once, after the first frame was shown.
    std::function<void()> onFirstFrameShown;

private:
    long long StoreChanges() const;

    GameHost& host_;
    long long seenChanges_ = 0;
    bool shownOne_ = false;
};

}  // namespace gr
