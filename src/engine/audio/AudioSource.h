#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gr {

// Plays one main clip (restartable, optionally looping) and any number of overlapping one-shots
// through a backend. Main-thread only. Destroying the source stops everything it started.
class AudioSource {
public:
    explicit AudioSource(AudioBackend* backend = nullptr) : backend_(backend) {}
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Stops whatever was started on the previous backend.
    void SetBackend(AudioBackend* backend);
    AudioBackend* Backend() const { return backend_; }

    // Setting a different clip stops the main clip that is playing.
    void SetClip(ClipPtr clip);
    const ClipPtr& Clip() const { return clip_; }
    // Clamped to 0..1; applies at once to the main clip and the one-shots playing.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    // Playback rate of the main clip (pitch and speed together, see AudioMixer::SetRate); kept
    // for the next Play.
    void SetRate(float rate);
    float Rate() const { return rate_; }

    // Starts the clip from its beginning, cutting the main clip if it was playing. One-shots go on.
    void Play();
    // Stops the main clip; one-shots play out.
    void Stop();
    // Whether the main clip plays (a listener pause holds it, and it still counts as playing).
    bool IsPlaying() const;
    // Plays the clip once at volumeScale × Volume(), over whatever is playing.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    std::size_t OneShotsPlaying() const;

private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    bool HasBackend(const char* what, const ClipPtr& clip) const;
    void StopEverything();

    AudioBackend* backend_;
    ClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    float rate_ = 1.0f;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace gr
