#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace gr {

// What was asked of the backend, as the null backend records it.
struct PlayRecord {
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    float volume = 1.0f;   // of the voice: a one-shot's scale times its source's volume
    bool audible = false;  // listener not paused, listener volume and voice volume above zero
};

// The sound output: a mixer and whoever pulls from it. All calls are main-thread calls; the
// backend must outlive every source that plays through it.
class AudioBackend {
public:
    explicit AudioBackend(int channels);
    virtual ~AudioBackend() = default;
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Starts a voice; returns 0 when nothing was started. A one-shot asked for while the listener
    // is paused is dropped rather than held: an effect belongs to its moment and must not burst
    // out when sound comes back. A main clip (music) is held and plays once un-paused.
    VoiceId Play(const ClipPtr& clip, float volume, bool loop, bool oneShot);
    void Stop(VoiceId id) { mixer_.Stop(id); }
    void SetVolume(VoiceId id, float volume) { mixer_.SetVolume(id, volume); }
    void SetLoop(VoiceId id, bool loop) { mixer_.SetLoop(id, loop); }
    void SetRate(VoiceId id, float rate) { mixer_.SetRate(id, rate); }
    bool IsPlaying(VoiceId id) const { return mixer_.IsPlaying(id); }

    // Once per frame. Releases finished voices; without a device, also moves every voice on by
    // dt without mixing anything, so clips end on time in a headless run.
    void Update(float dt);
    // True when a device is pulling from the mixer on its own thread.
    virtual bool HasDevice() const { return false; }
    // For a shutdown: the device stops pulling from the mixer at once and is let go in the
    // background, so that the rest of the shutdown need not wait for it; the destructor does.
    // Nothing is heard after it; voices still advance with Update.
    virtual void BeginClose() {}
    AudioMixer& Mixer() { return mixer_; }

protected:
    virtual void OnPlay(const PlayRecord& record) {}

private:
    AudioMixer mixer_;
    double pendingFrames_ = 0.0;
};

}  // namespace gr
