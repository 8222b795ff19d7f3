#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gr {

// Plays into nothing, for tests and headless runs, and records every play request.
class NullAudioBackend : public AudioBackend {
public:
    NullAudioBackend() : AudioBackend(1) {}

    const std::vector<PlayRecord>& Played() const { return played_; }
    // How many requests named the clip; with audibleOnly, only those that could be heard.
    int CountOf(const std::string& clip, bool audibleOnly = false) const;
    void ClearPlayed() { played_.clear(); }

protected:
    void OnPlay(const PlayRecord& record) override { played_.push_back(record); }

private:
    std::vector<PlayRecord> played_;
};

}  // namespace gr
