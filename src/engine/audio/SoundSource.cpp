/*
 * Connects the public sound fields to the inner source that does the playing. Bind copies the
 * fields across once, from Awake or from the first play or clip change, and after that the setters
 * write both field and source. Names are turned into clips through the scene's library first.
 */
#include "engine/audio/SoundSource.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Scene.h"

namespace gr {

void SoundSource::Bind() {
    // Binding again would look the clip up by name and could replace one that was handed in
    // directly and is not in the library.
    if (bound_) return;
    bound_ = true;
    source_.SetBackend(GetScene().Get<AudioBackend>());
    source_.SetVolume(volume);
    source_.SetLoop(loop);
    if (!clip.empty()) source_.SetClip(FindClip(clip));
}

void SoundSource::Awake() {
    Bind();
    if (playOnAwake) Play();
}

void SoundSource::OnDestroy() { source_.SetBackend(nullptr); }

ClipPtr SoundSource::FindClip(const std::string& name) const {
    const ClipLibrary* lib = GetScene().Get<ClipLibrary>();
    if (!lib || name.empty()) return nullptr;
    return lib->Get(name);
}

void SoundSource::Play() {
    Bind();
    if (source_.Backend() && source_.Clip()) source_.Play();
}

void SoundSource::Stop() { source_.Stop(); }

void SoundSource::SetClip(const ClipPtr& c) {
    // Bind comes first, or its own lookup of the clip field could later overwrite c.
    Bind();
    source_.SetClip(c);
    clip = c ? c->Name() : std::string();
}

void SoundSource::SetClip(const std::string& name) { SetClip(FindClip(name)); }

void SoundSource::PlayOneShot(const ClipPtr& c, float volumeScale) {
    Bind();
    if (source_.Backend() && c) source_.PlayOneShot(c, volumeScale);
}

void SoundSource::PlayOneShot(const std::string& name, float volumeScale) { PlayOneShot(FindClip(name), volumeScale); }

void SoundSource::SetVolume(float v) {
    volume = v;
    source_.SetVolume(v);
}

void SoundSource::SetLoop(bool l) {
    loop = l;
    source_.SetLoop(l);
}

}  // namespace gr
