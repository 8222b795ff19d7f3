/*
 * Looks up a particle look by name and hands it to the object's particle system. Each look is a
 * function that sets the fields it cares about and leaves the rest at the ParticleSettings
 * defaults. Awake needs the particle system to exist already; if it is absent or the name is
 * unknown, it logs a warning and changes nothing. The burst looks then wait for a Play call from
 * elsewhere, while snow starts here.
 */
#include "track/TrackEffect.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/GamePalette.h"
#include "engine/render/ParticleSystem.h"

namespace gr {
namespace {

// Shared by the three bursts. The colour stays white and only alpha falls, slowly to 0.8 at 70
// percent of the life and then quickly to 0, so particles do not vanish abruptly.
const std::vector<ColorKey> kFadeOut = {{0.0f, glm::vec4(1.0f)}, {0.7f, glm::vec4(1, 1, 1, 0.8f)}, {1.0f, glm::vec4(1, 1, 1, 0)}};

// Weak gravity, strong drag and a size growing from 0.3 to 0.75 make a puff that slows and
// spreads.
ParticleSettings Dust() {
    ParticleSettings s;
    s.burst = 26;
    s.duration = 0.8f;
    s.lifetime = 0.9f;
    s.lifetimeSpread = 0.3f;
    s.speed = 1.8f;
    s.speedSpread = 0.8f;
    s.coneAngle = 75.0f;
    s.spawnRadius = 0.35f;
    s.gravity = glm::vec3(0.0f, -0.6f, 0.0f);
    s.drag = 2.0f;
    s.startSize = 0.3f;
    s.endSize = 0.75f;
    s.startColors = {Rgb(0xD9C4A0), Rgb(0xBFAE92), Rgb(0xE8DCC4)};
    s.colorOverLife = kFadeOut;
    return s;
}

// Full gravity and no drag set here, so the spinning squares fly out and drop like solid bits,
// unlike the dust.
ParticleSettings Splinters() {
    ParticleSettings s;
    s.burst = 22;
    s.duration = 0.6f;
    s.lifetime = 0.8f;
    s.lifetimeSpread = 0.25f;
    s.speed = 4.0f;
    s.speedSpread = 1.5f;
    s.coneAngle = 80.0f;
    s.spawnRadius = 0.3f;
    s.gravity = glm::vec3(0.0f, -9.8f, 0.0f);
    s.startSize = 0.16f;
    s.endSize = 0.1f;
    s.spin = 540.0f;
    s.shape = ParticleShape::Square;
    s.startColors = {palette::Wood, palette::WoodDark, Rgb(0xF3C77A)};
    s.colorOverLife = kFadeOut;
    return s;
}

ParticleSettings CoinBurst() {
    ParticleSettings s;
    s.burst = 22;
    s.duration = 0.5f;
    s.lifetime = 0.6f;
    s.lifetimeSpread = 0.15f;
    s.speed = 2.8f;
    s.speedSpread = 1.0f;
    s.coneAngle = 180.0f;
    s.spawnRadius = 0.15f;
    s.gravity = glm::vec3(0.0f, -2.0f, 0.0f);
    s.drag = 1.5f;
    s.startSize = 0.2f;
    s.endSize = 0.06f;
    s.spin = 360.0f;
    s.shape = ParticleShape::Square;
    s.startColors = {palette::Coin, palette::CoinRim, palette::FlagWhite};
    s.colorOverLife = kFadeOut;
    return s;
}

// Flakes over a wide patch in front of the camera, drifting down slowly.
ParticleSettings Snow() {
    ParticleSettings s;
    s.looping = true;
    s.rate = 70.0f;
    // Must stay above rate times lifetime: 70 a second for 7 seconds is about 490 flakes, and 595
    // if all lived 8.5 seconds.
    s.maxParticles = 700;
    s.lifetime = 7.0f;
    s.lifetimeSpread = 1.5f;
    s.speed = 0.6f;
    s.speedSpread = 0.3f;
    s.direction = glm::vec3(0.0f, -1.0f, 0.0f);
    s.coneAngle = 25.0f;
    s.spawnRadius = 14.0f;
    s.gravity = glm::vec3(0.0f, -0.35f, 0.0f);
    s.drag = 0.3f;
    s.startSize = 0.14f;
    s.endSize = 0.12f;
    s.startColors = {palette::FlagWhite, Rgb(0xE6F0FA)};
    // Unlike kFadeOut this also fades in, over the first tenth of the life, because flakes keep
    // appearing in view as the effect loops.
    s.colorOverLife = {{0.0f, glm::vec4(1, 1, 1, 0)}, {0.1f, glm::vec4(1.0f)}, {0.85f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1, 1, 1, 0)}};
    return s;
}

}  // namespace

// Names must match exactly, including case. For an unknown name `out` is left untouched.
bool TrackEffect::Settings(const std::string& name, ParticleSettings& out) {
    if (name == "dust") out = Dust();
    else if (name == "splinters") out = Splinters();
    else if (name == "coinBurst") out = CoinBurst();
    else if (name == "snow") out = Snow();
    else return false;
    return true;
}

void TrackEffect::Awake() {
    ParticleSystem* particles = GetObject().GetComponent<ParticleSystem>();
    if (!particles) {
        Log::Warning("TrackEffect {}: no particle system to set", GetObject().Path());
        return;
    }
    ParticleSettings settings;
    if (!Settings(effect, settings)) {
        Log::Warning("TrackEffect {}: unknown effect '{}'", GetObject().Path(), effect);
        return;
    }
    // Through the emitter, so that it makes room for the effect now and not when it first plays.
    particles->Emitter().SetSettings(settings);
    if (effect == "snow") particles->Play();
}

}  // namespace gr
