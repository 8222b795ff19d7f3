#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

class ClipLibrary;

// An audio source on a scene object. Clips are named; names are looked up in the scene's
// ClipLibrary service, and a missing library, backend or clip means silence, never a crash.
class SoundSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    bool playOnAwake = false;

    static void Fields(FieldTable<SoundSource>& t) {
        t.Field("clip", &SoundSource::clip).Field("loop", &SoundSource::loop).Field("volume", &SoundSource::volume)
            .Field("playOnAwake", &SoundSource::playOnAwake);
    }

    void Awake() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    bool IsPlaying() const { return source_.IsPlaying(); }
    void SetClip(const ClipPtr& c);
    void SetClip(const std::string& name);
    const ClipPtr& Clip() const { return source_.Clip(); }
    void PlayOneShot(const ClipPtr& c, float volumeScale = 1.0f);
    void PlayOneShot(const std::string& name, float volumeScale = 1.0f);
    void SetVolume(float v);
    void SetLoop(bool l);
    void SetRate(float rate) { source_.SetRate(rate); }

    // The named clip from the scene's library, or null.
    ClipPtr FindClip(const std::string& name) const;
    AudioSource& Source() { return source_; }

private:
    void Bind();
    AudioSource source_;
    bool bound_ = false;
};

}  // namespace gr
