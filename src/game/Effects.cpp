/*
 * Builds the settings of the game's particle effects in code and files them in ParticlePresets
 * under fixed names. Each builder starts from a default ParticleSettings and sets only what its
 * effect needs, so the remaining fields follow the engine's defaults. Register calls the builders,
 * and after that an effect is reached by its preset name.
 */
#include "game/Effects.h"

#include "engine/render/ParticlePresets.h"
#include "game/GamePalette.h"
#include "vehicle/VehicleEffects.h"

namespace gr {

ParticleSettings Effects::MergePuff() {
    ParticleSettings s;
    s.burst = 18;
    s.duration = 0.6f;
    s.lifetime = 0.55f;
    s.lifetimeSpread = 0.15f;
    s.speed = 2.6f;
    s.speedSpread = 1.0f;
    s.coneAngle = 180.0f;
    s.spawnRadius = 0.2f;
    s.drag = 3.0f;
    s.gravity = glm::vec3(0.0f, 0.8f, 0.0f);
    s.startSize = 0.28f;
    s.endSize = 0.6f;
    s.startColors = {palette::Puff, palette::Hub};
    s.colorOverLife = {{0.0f, glm::vec4(1, 1, 1, 1)}, {0.6f, glm::vec4(1, 1, 1, 0.8f)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    return s;
}

// The alpha keys start and end at zero, so a looping streak neither pops in nor cuts off. At the
// base values it covers about 14 * 0.35 = 4.9 units.
ParticleSettings Effects::SpeedStreaks() {
    ParticleSettings s;
    s.looping = true;
    s.rate = 45.0f;
    s.lifetime = 0.35f;
    s.lifetimeSpread = 0.1f;
    s.speed = 14.0f;
    s.speedSpread = 3.0f;
    s.direction = glm::vec3(-1.0f, 0.0f, 0.0f);
    s.coneAngle = 6.0f;
    s.spawnRadius = 1.6f;
    s.startSize = 0.05f;
    s.endSize = 0.03f;
    s.shape = ParticleShape::Streak;
    s.stretch = 0.06f;
    s.startColors = {palette::Streak};
    s.colorOverLife = {{0.0f, glm::vec4(1, 1, 1, 0)}, {0.2f, glm::vec4(1)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    return s;
}

ParticleSettings Effects::Confetti() {
    ParticleSettings s;
    s.burst = 70;
    s.duration = 3.0f;
    s.lifetime = 2.6f;
    s.lifetimeSpread = 0.6f;
    s.speed = 7.5f;
    s.speedSpread = 2.5f;
    s.coneAngle = 35.0f;
    s.gravity = glm::vec3(0.0f, -5.0f, 0.0f);
    s.drag = 1.1f;
    s.startSize = 0.16f;
    s.endSize = 0.14f;
    s.spin = 540.0f;
    s.shape = ParticleShape::Square;
    s.startColors = {palette::Red, palette::Yellow, palette::Blue, palette::Green, palette::Pink, palette::Teal};
    // Fully opaque up to 0.85 of its life, about 2.2 of the 2.6 seconds, then it fades out.
    s.colorOverLife = {{0.0f, glm::vec4(1)}, {0.85f, glm::vec4(1)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    return s;
}

ParticleSettings Effects::Debris() {
    ParticleSettings s;
    s.burst = 26;
    s.duration = 0.1f;
    s.lifetime = 0.9f;
    s.lifetimeSpread = 0.3f;
    s.speed = 4.0f;
    s.speedSpread = 1.8f;
    s.coneAngle = 70.0f;
    s.spawnRadius = 0.35f;
    s.gravity = glm::vec3(0.0f, -9.0f, 0.0f);
    s.drag = 1.2f;
    s.startSize = 0.22f;
    s.endSize = 0.45f;
    s.spin = 360.0f;
    s.startColors = {palette::Wood, palette::WoodDark, palette::Dirt, palette::Rock};
    s.colorOverLife = {{0.0f, glm::vec4(1.0f)}, {0.7f, glm::vec4(1, 1, 1, 0.85f)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    // The only effect here that sets its own seed.
    s.seed = 7;
    return s;
}

// Templates name the effects in their ParticleSystem's preset; the older capitalised names stay
// for content written before the lower-case ones.
void Effects::Register() {
    for (const char* name : {"merge", "MergePuff"}) ParticlePresets::Register(name, MergePuff());
    ParticlePresets::Register("speed", SpeedStreaks());
    for (const char* name : {"confetti", "Confetti"}) ParticlePresets::Register(name, Confetti());
    // The name comes from VehicleEffects itself, so the preset and the code that shares the
    // constant cannot drift apart.
    ParticlePresets::Register(VehicleEffects::kDebrisPreset, Debris());
}

}  // namespace gr
