/*
 * Tracks which backend voices belong to one source: a single main voice and a list of one-shots.
 * Settings are kept in the source and pushed to live voices, so they also hold for later plays.
 * Voices may end by themselves, so a stored id can be stale; the mixer ignores such ids, and the
 * one-shot list is pruned at the next PlayOneShot.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace gr {

AudioSource::~AudioSource() { StopEverything(); }

void AudioSource::StopEverything() {
    if (!backend_) return;
    backend_->Stop(voice_);
    for (const auto& shot : oneShots_) backend_->Stop(shot.id);
    voice_ = 0;
    oneShots_.clear();
}

bool AudioSource::HasBackend(const char* what, const ClipPtr& clip) const {
    if (!clip) {
        Log::Warning("AudioSource: {} without a clip", what);
        return false;
    }
    if (!backend_) {
        Log::Warning("AudioSource: {} of '{}' with no audio backend", what, clip->Name());
        return false;
    }
    return true;
}

void AudioSource::SetBackend(AudioBackend* backend) {
    if (backend == backend_) return;
    // Must run before the pointer changes, because the stored ids belong to the old backend's
    // mixer.
    StopEverything();
    backend_ = backend;
}

void AudioSource::SetClip(ClipPtr clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!backend_) return;
    backend_->SetVolume(voice_, volume_);
    // Each shot keeps its own scale, so its level can be worked out anew: scale 0.5 at volume 0.8
    // gives 0.4.
    for (const auto& shot : oneShots_) backend_->SetVolume(shot.id, shot.scale * volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (backend_) backend_->SetLoop(voice_, loop);
}

void AudioSource::SetRate(float rate) {
    rate_ = std::isfinite(rate) ? std::clamp(rate, AudioMixer::kMinRate, AudioMixer::kMaxRate) : 1.0f;
    if (backend_) backend_->SetRate(voice_, rate_);
}

void AudioSource::Play() {
    if (!HasBackend("Play", clip_)) return;
    backend_->Stop(voice_);
    voice_ = backend_->Play(clip_, volume_, loop_, false);
    // A new voice starts at rate 1, so any other rate has to be sent again after each start.
    if (rate_ != 1.0f) backend_->SetRate(voice_, rate_);
}

void AudioSource::Stop() {
    if (backend_) backend_->Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const { return backend_ && voice_ != 0 && backend_->IsPlaying(voice_); }

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    if (!HasBackend("PlayOneShot", clip)) return;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [this](const OneShot& s) { return !backend_->IsPlaying(s.id); }),
                    oneShots_.end());
    // The scale has no upper limit here; the mixer clamps the product, so scale 2 at volume 0.3
    // plays at 0.6.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    // An id of 0 means nothing was started, as with a paused listener, and is not stored.
    if (const VoiceId id = backend_->Play(clip, scale * volume_, false, true)) oneShots_.push_back({id, scale});
}

std::size_t AudioSource::OneShotsPlaying() const {
    if (!backend_) return 0;
    return static_cast<std::size_t>(std::count_if(oneShots_.begin(), oneShots_.end(),
                                                   [this](const OneShot& s) { return backend_->IsPlaying(s.id); }));
}

}  // namespace gr
