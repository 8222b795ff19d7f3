/*
 * Turns the vehicle's impact and break events, subscribed to in Start, into a camera shake and a
 * debris burst. Each handler does nothing when its reference is unset, so a scene can do without
 * either effect.
 */
#include "vehicle/VehicleEffects.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/CameraController.h"
#include "vehicle/Construction.h"

namespace gr {

void VehicleEffects::Fields(FieldTable<VehicleEffects>& t) {
    t.Field("debris", &VehicleEffects::debris).Field("cameraController", &VehicleEffects::cameraController)
        .Field("shakeImpulse", &VehicleEffects::shakeImpulse).Field("shakeAmplitude", &VehicleEffects::shakeAmplitude)
        .Field("shakeTime", &VehicleEffects::shakeTime);
}

void VehicleEffects::Start() {
    if (Construction* vehicle = Construction::Instance.Get()) {
        vehicle->onPartImpact.Subscribe(this, &VehicleEffects::OnImpact);
        vehicle->onPartBroken.Subscribe(this, &VehicleEffects::OnBroken);
    }
    // The default goes in only when the key is absent, so a stored 0 survives the next start.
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
    // A contact right at the threshold already gets half strength: with the default fields an
    // impulse of 25 shakes at 0.125 and one of 50 at the full 0.25.
    const float strength = std::min(1.0f, impulse / (2.0f * shakeImpulse));
    camera->Shake(shakeAmplitude * strength, shakeTime);
}

void VehicleEffects::OnBroken(glm::vec3 where) {
    ParticleSystem* effect = debris.Get();
    if (!effect) return;
    effect->GetTransform().SetPosition(where);
    effect->Play();
}

}  // namespace gr
