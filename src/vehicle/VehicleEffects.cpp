/*
 * Turns the vehicle's impact and break events into a camera shake and a debris burst. Start
 * subscribes to both events and fills in the shake setting; afterwards OnImpact and OnBroken run
 * when the vehicle raises them, and each does nothing if its camera or particle system is missing.
 */
#include "vehicle/VehicleEffects.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "game/GamePalette.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/CameraController.h"
#include "vehicle/Construction.h"

namespace gr {

ParticleSettings VehicleEffects::Debris() {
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
    s.seed = 7;
    return s;
}

void VehicleEffects::Start() {
    // Subscription is tried only here, so Instance must be set before this Start runs.
    if (Construction* vehicle = Construction::Instance.Get()) {
        vehicle->onPartImpact.Subscribe(this, &VehicleEffects::OnImpact);
        vehicle->onPartBroken.Subscribe(this, &VehicleEffects::OnBroken);
    }
    // Written only when the key is absent, so a stored 0 survives.
    if (KeyValueStore* store = GetScene().Get<KeyValueStore>(); store && !store->HasKey(kShakeKey))
        store->SetInt(kShakeKey, 1);
}

bool VehicleEffects::ShakeIsOn() const {
    const KeyValueStore* store = GetScene().Get<KeyValueStore>();
    return !store || store->GetInt(kShakeKey, 1) != 0;
}

void VehicleEffects::OnImpact(float impulse, glm::vec3) {
    CameraController* camera = cameraController.Get();
    if (!camera || impulse < shakeImpulse || !ShakeIsOn()) return;
    // With shakeImpulse 25, an impulse of 25 gives strength 0.5 and 50 or more gives 1.
    const float strength = std::min(1.0f, impulse / (2.0f * shakeImpulse));
    camera->Shake(shakeAmplitude * strength, shakeTime);
}

void VehicleEffects::OnBroken(glm::vec3 where) {
    ParticleSystem* effect = debris.Get();
    if (!effect) return;
    // Moved before Play so the burst starts at the break.
    effect->GetTransform().SetPosition(where);
    effect->Play();
}

}  // namespace gr
