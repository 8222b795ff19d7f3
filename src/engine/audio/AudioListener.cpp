/*
 * Keeps the pause flag and master volume as two process-wide atomics, so the mixing thread reads
 * them without a lock.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"

namespace gr {
namespace {
std::atomic<bool> gPaused{false};
std::atomic<float> gVolume{1.0f};
}  // namespace

void AudioListener::SetPause(bool paused) { gPaused.store(paused); }

bool AudioListener::IsPaused() { return gPaused.load(); }

void AudioListener::SetVolume(float volume) {
    // Tested before the clamp, because std::clamp would let a NaN through and it would then reach
    // every mixed sample.
    if (std::isnan(volume)) {
        Log::Warning("AudioListener: volume is not a number; kept at {}", gVolume.load());
        return;
    }
    gVolume.store(std::clamp(volume, 0.0f, 1.0f));
}

float AudioListener::Volume() { return gVolume.load(); }

void AudioListener::Reset() {
    gPaused.store(false);
    gVolume.store(1.0f);
}

bool AudioListener::Audible(float voiceVolume) { return !IsPaused() && Volume() > 0.0f && voiceVolume > 0.0f; }

}  // namespace gr
