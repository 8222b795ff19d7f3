/*
 * Applies a stored on/off setting to the global audio listener and plays named clips on two
 * sources. Start reads the setting and passes it to SoundOn or SoundOff, which store it, set the
 * listener and then announce the change. The game's victory and defeat events end in PlayEffect.
 */
#include "ui/AudioManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/GameManager.h"

namespace gr {

void AudioManager::Fields(FieldTable<AudioManager>& t) {
    t.Field("source", &AudioManager::source)
        .Field("backgroundSource", &AudioManager::backgroundSource)
        .Field("victory", &AudioManager::victory)
        .Field("defeat", &AudioManager::defeat)
        .Field("build", &AudioManager::build)
        .Field("grab", &AudioManager::grab)
        .Field("release", &AudioManager::release);
}

Ref<AudioManager> AudioManager::Instance;

void AudioManager::Start() {
    // GameManager::Instance must be set by now: these two effects are subscribed nowhere else in
    // this class.
    if (GameManager::Instance) {
        GameManager::Instance->onDefeat.Subscribe(this, &AudioManager::Defeat);
        GameManager::Instance->onVictory.Subscribe(this, &AudioManager::Victory);
    }
    KeyValueStore* store = GetScene().Get<KeyValueStore>();
    if (!store) {
        Log::Warning("AudioManager: no key-value store, the sound setting is not applied");
        return;
    }
    // A first run has no key yet, so 1 is stored and the sound starts on.
    if (!store->HasKey(kSoundKey)) store->SetInt(kSoundKey, 1);
    const int setting = store->GetInt(kSoundKey, 1);
    // A stored value other than 0 or 1 calls neither, so the listener and soundIsOn stay as they
    // were.
    if (setting == 1) SoundOn();
    else if (setting == 0) SoundOff();
}

void AudioManager::StoreSetting(int value) {
    if (KeyValueStore* store = GetScene().Get<KeyValueStore>()) store->SetInt(kSoundKey, value);
}

void AudioManager::SoundOn() {
    StoreSetting(1);
    AudioListener::SetPause(false);
    AudioListener::SetVolume(1.0f);
    // Set before the event, because handlers such as InitialScreen::ShowSound ask SoundIsOn.
    soundIsOn = true;
    onSoundChanged.Invoke();
}

void AudioManager::SoundOff() {
    StoreSetting(0);
    // Pausing the listener silences every source, the music included.
    AudioListener::SetPause(true);
    AudioListener::SetVolume(0.0f);
    soundIsOn = false;
    onSoundChanged.Invoke();
}

void AudioManager::SetBackgroundMusic(const std::string& clip) {
    if (!backgroundSource) return;
    backgroundSource->SetClip(clip);
    backgroundSource->Play();
}

void AudioManager::PlayEffect(const std::string& clip) {
    if (source && !clip.empty()) source->PlayOneShot(clip);
}

}  // namespace gr
