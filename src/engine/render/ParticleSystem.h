#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/ParticleEmitter.h"

namespace gr {

// CPU particles at the object's pose. preset: a name registered in ParticlePresets, or "" (settings
// from code).
class ParticleSystem : public Component {
public:
    std::string preset;
    bool playOnAwake = false;
    // Destroys the object once the effect has played out (one-shot effects made from templates).
    bool destroyWhenDone = false;

    static void Fields(FieldTable<ParticleSystem>& t) {
        t.Field("preset", &ParticleSystem::preset).Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("destroyWhenDone", &ParticleSystem::destroyWhenDone);
    }

    void Awake() override;
    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return emitter_.IsPlaying(); }
    bool IsAlive() const { return emitter_.IsAlive(); }
    // How many times Play() started the effect.
    int PlayCount() const { return playCount_; }
    ParticleEmitter& Emitter() { return emitter_; }
    const ParticleEmitter& Emitter() const { return emitter_; }
    // Called by the render system once a frame.
    void Simulate(float dt);

private:
    ParticleEmitter emitter_;
    bool played_ = false;
    int playCount_ = 0;
};

}  // namespace gr
