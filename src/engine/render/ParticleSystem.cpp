#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

#include <map>

namespace gr {
namespace {

std::map<std::string, ParticleSettings>& Presets() {
    static std::map<std::string, ParticleSettings> presets;
    return presets;
}

}  // namespace

void ParticleSystem::RegisterPreset(const std::string& name, ParticleSettings settings) {
    Presets()[name] = std::move(settings);
}

void ParticleSystem::Awake() {
    if (auto it = Presets().find(preset); !preset.empty() && it != Presets().end()) emitter_.Settings() = it->second;
    else if (preset == "merge" || preset == "MergePuff") emitter_.Settings() = ParticleSettings::MergePuff();
    else if (preset == "speed") emitter_.Settings() = ParticleSettings::SpeedStreaks();
    else if (preset == "confetti" || preset == "Confetti") emitter_.Settings() = ParticleSettings::Confetti();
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
    emitter_.position = GetTransform().Position();
    emitter_.rotation = GetTransform().Rotation();
    emitter_.Update(dt);
    if (destroyWhenDone && played_ && !emitter_.IsAlive()) GetScene().Destroy(&GetObject());
}

}  // namespace gr
