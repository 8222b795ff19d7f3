#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace gr {

class SoundSource;

// The one sound setting ("Sound": 1 on, 0 off), applied to the engine's global listener, and the
// game's effects and music. Clips are named; a missing library or clip plays nothing.
class AudioManager : public Component {
public:
    using Handler = Event<>;
    static constexpr const char* kSoundKey = "Sound";

    static Ref<AudioManager> Instance;

    Ref<SoundSource> source;            // effects, as overlapping one-shots
    Ref<SoundSource> backgroundSource;  // the level's music
    std::string victory;
    std::string defeat;
    std::string build;
    std::string grab;
    std::string release;
    bool soundIsOn = false;
    Handler onSoundChanged;

    void Awake() override { SingleInstance::Replace(Instance, *this); }
    void Start() override;

    bool SoundIsOn() const { return soundIsOn; }
    // Every change of the setting goes through these two, so the store, the listener,
    // soundIsOn and the listeners of onSoundChanged always agree.
    void SoundOn();
    void SoundOff();
    // Puts the clip on the music source and plays it from the beginning.
    void SetBackgroundMusic(const std::string& clip);
    void Victory() { PlayEffect(victory); }
    void Defeat() { PlayEffect(defeat); }
    void Grab() { PlayEffect(grab); }
    void Release() { PlayEffect(release); }
    void Build() { PlayEffect(build); }

    static void Fields(FieldTable<AudioManager>& t);

private:
    void PlayEffect(const std::string& clip);
    void StoreSetting(int value);
};

}  // namespace gr
