#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace gr {

// Identifies one playing voice; 0 is never a voice. Ids are unique across mixers, so an id kept
// from another device simply reads as not playing.
using VoiceId = std::uint64_t;

// The live voices of every source and the sum of them. Control calls come from the main thread;
// Mix() comes from the device thread (or a test). Both sides take one mutex for a few
// microseconds; nothing on the device side allocates or frees: finished voices are only marked,
// and Reap() releases them on the main thread.
//
// Gain changes (voice volume, stop, listener pause and volume) ramp over kRampFrames so that none
// of them clicks. While the listener is paused the output is silent and voices no longer advance
// once the fade has run out: they resume where they went quiet.
class AudioMixer {
public:
    static constexpr int kRampFrames = 240;  // 5 ms at 48 kHz
    static constexpr std::size_t kMaxVoices = 32;
    static constexpr float kMinRate = 0.25f;
    static constexpr float kMaxRate = 4.0f;

    explicit AudioMixer(int channels = 2);

    // Starts a voice from the clip's first sample. Past kMaxVoices the oldest voice that does not
    // loop fades out to make room. Returns 0 for a null or empty clip.
    VoiceId Start(ClipPtr clip, float volume, bool loop);
    // Fades the voice out; from now on it reads as not playing.
    void Stop(VoiceId id);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    void SetLoop(VoiceId id, bool loop);
    // Playback rate: 2 plays an octave up and twice as fast, 0.5 an octave down. Clamped to
    // kMinRate..kMaxRate; between samples the clip is read by linear interpolation.
    void SetRate(VoiceId id, float rate);
    // True from Start until the clip ends (if it does not loop) or the voice is stopped; a voice
    // held by the paused listener is still playing.
    bool IsPlaying(VoiceId id) const;
    std::size_t PlayingCount() const;
    // Releases finished voices (and with them possibly the last reference to a clip).
    void Reap();

    int Channels() const { return channels_; }
    // Writes frames × Channels() interleaved samples. The sum passes unchanged up to 0.8 and is
    // then bent smoothly towards full scale, never past it.
    void Mix(float* out, std::size_t frames);
    // Moves every voice on by `frames` exactly as Mix() would, without summing any sample: what
    // a run without a device uses so that clips still end on time.
    void Advance(std::size_t frames);

private:
    enum class State { Playing, Stopping, Finished };
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        float volume = 1.0f;
        float gain = 1.0f;  // ramps towards volume, or towards 0 while stopping
        bool loop = false;
        float rate = 1.0f;
        // Whole frames plus the fraction between this frame and the next; at rate 1 the
        // fraction stays 0 and the clip's own samples come out unchanged.
        std::size_t position = 0;
        float fraction = 0.0f;
        State state = State::Playing;
    };
    static constexpr std::size_t kChunk = 1024;

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void MakeRoom();
    void MixVoice(Voice& voice, std::size_t frames);
    // Moves the read position on by the voice's rate; false once a voice that does not loop ran out.
    static bool Step(Voice& voice, std::size_t length);
    void MixChunk(float* out, std::size_t frames);
    void AdvanceVoice(Voice& voice, std::size_t frames);
    void AdvanceChunk(std::size_t frames);
    std::size_t FramesUntilSilent(std::size_t frames) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<Voice> finished_;  // Reap's (main thread only), kept so that reaping allocates nothing
    std::vector<float> scratch_;
    float masterGain_;
    int channels_;
};

}  // namespace gr
