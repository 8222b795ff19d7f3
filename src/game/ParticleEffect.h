#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// A particle effect of the scene as the game drives it: started, stopped, asked whether it
// plays. `preset` names the look the renderer gives it ("Confetti", "MergePuff", ...).
class ParticleEffect : public Component {
public:
    std::string preset;
    bool playOnStart = false;

    void Start() override;

    // Starts a new cycle, even while playing.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    int PlayCount() const { return playCount_; }

    static void Fields(FieldTable<ParticleEffect>& t) {
        t.Field("preset", &ParticleEffect::preset).Field("playOnStart", &ParticleEffect::playOnStart);
    }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace gr
