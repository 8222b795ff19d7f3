#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/RenderSystem.h"

namespace gr {

void ParticleSystem::Awake() {
    if (const ParticleSettings* settings = ParticlePresets::Find(preset)) emitter_.SetSettings(*settings);
    else if (!preset.empty()) Log::Warning("unknown particle preset '{}' on {}", preset, GetObject().Path());
    if (RenderSystem* rs = GetScene().Get<RenderSystem>()) rs->Register(this);
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    emitter_.position = GetTransform().Position();
    emitter_.rotation = GetTransform().Rotation();
    emitter_.Play();
    played_ = true;
    ++playCount_;
}

void ParticleSystem::Stop(bool clear) { emitter_.Stop(clear); }

void ParticleSystem::Simulate(float dt) {
    // An idle emitter (not playing, no particle left) has nothing to move, and Play() places it
    // anew; most of a level's emitters wait like this, and their world poses cost every frame.
    if (emitter_.IsAlive()) {
        emitter_.position = GetTransform().Position();
        emitter_.rotation = GetTransform().Rotation();
        emitter_.Update(dt);
    }
    if (destroyWhenDone && played_ && !emitter_.IsAlive()) GetScene().Destroy(&GetObject());
}

}  // namespace gr
