/*
 * Forwards play requests to the mixer, and moves its voices on by elapsed time when no device
 * does.
 */
#include "engine/audio/AudioBackend.h"

#include <cmath>

#include "engine/audio/AudioListener.h"

namespace gr {

AudioBackend::AudioBackend(int channels) : mixer_(channels) {}

VoiceId AudioBackend::Play(const ClipPtr& clip, float volume, bool loop, bool oneShot) {
    if (!clip) return 0;
    PlayRecord record{clip->Name(), oneShot, loop, volume, AudioListener::Audible(volume)};
    OnPlay(record);
    if (oneShot && AudioListener::IsPaused()) return 0;
    return mixer_.Start(clip, volume, loop);
}

void AudioBackend::Update(float dt) {
    mixer_.Reap();
    if (HasDevice() || !(dt > 0.0f)) return;
    // The part of a frame left over is carried to the next call: 0.0101 s gives 484.8 frames, so
    // 484 are played and about 0.8 waits.
    pendingFrames_ += static_cast<double>(dt) * AudioClip::kSampleRate;
    const auto frames = static_cast<std::size_t>(std::floor(pendingFrames_));
    pendingFrames_ -= static_cast<double>(frames);
    mixer_.Advance(frames);
    mixer_.Reap();
}

}  // namespace gr
