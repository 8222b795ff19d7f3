/*
 * Plays the vehicle's sounds in two stages. The event handlers only note the hardest impulse and
 * whether a part broke; Update then matches the two loops to the parts that are running and lets
 * PlayPending turn the notes into at most one one-shot.
 */
#include "vehicle/VehicleSounds.h"

#include <algorithm>

#include "engine/audio/SoundSource.h"
#include "engine/core/Scene.h"
#include "vehicle/Construction.h"
#include "vehicle/Fan.h"
#include "vehicle/Wheel.h"

namespace gr {

void VehicleSounds::Start() {
    if (Construction* vehicle = Construction::Instance.Get()) {
        vehicle->onPartImpact.Subscribe(this, &VehicleSounds::OnImpact);
        vehicle->onPartBroken.Subscribe(this, &VehicleSounds::OnBroken);
    }
}

float VehicleSounds::ImpactLoudness(float impulse) const {
    if (impulse <= quietImpulse) return 0.0f;
    // Without a span between the two limits the division below would be by zero or a negative
    // number, so anything above the quiet limit counts as full.
    if (loudImpulse <= quietImpulse) return 1.0f;
    return std::min(1.0f, (impulse - quietImpulse) / (loudImpulse - quietImpulse));
}

// At 10 m/s this gives 0.8 + 0.6 = 1.4; the cap is reached at 20 m/s, and a negative speed stays
// at the idle rate.
float VehicleSounds::MotorRate(float speed) { return std::clamp(kIdleRate + kRatePerSpeed * speed, kIdleRate, kMaxRate); }

void VehicleSounds::OnImpact(float impulse, glm::vec3) { pendingImpulse_ = std::max(pendingImpulse_, impulse); }

void VehicleSounds::OnBroken(glm::vec3) { pendingCrack_ = true; }

void VehicleSounds::Hold(SoundSource* source, const std::string& clip, bool on) {
    if (!source) return;
    if (!on) {
        if (source->IsPlaying()) source->Stop();
        return;
    }
    if (source->IsPlaying()) return;
    // A source that already has a clip keeps it, together with its own loop setting.
    if (!source->Clip()) {
        source->SetClip(clip);
        source->SetLoop(true);
    }
    source->Play();
}

void VehicleSounds::PlayPending() {
    SoundSource* effects = effectSource.Get();
    const float now = GetScene().GetTime().time;
    const float loudness = ImpactLoudness(pendingImpulse_);
    if (pendingCrack_) {
        // The crack has its own thump: a knock on top of it would only push the mix into the limiter.
        if (effects) effects->PlayOneShot(crack, crackVolume);
        lastImpactTime_ = now;
    } else if (loudness > 0.0f && effects && now - lastImpactTime_ >= kImpactGap) {
        effects->PlayOneShot(impact, impactVolume * loudness);
        lastImpactTime_ = now;
    }
    // Cleared even if nothing played: a knock that falls within the gap is dropped, not postponed.
    pendingCrack_ = false;
    pendingImpulse_ = 0.0f;
}

void VehicleSounds::Update() {
    const Construction* vehicle = Construction::Instance.Get();
    bool driving = false;
    bool pushing = false;
    if (vehicle && vehicle->isReady) {
        for (const Construction::PartKinds& k : vehicle->Kinds()) {
            if (!k.part || k.part->IsDeactivated()) continue;
            if (k.wheel && k.wheel->isSpin) driving = true;
            else if (k.fan && k.fan->isSpin) pushing = true;
        }
    }
    const bool running = GetScene().GetTime().deltaTime > 0.0f;
    Hold(motorSource.Get(), motor, running && driving);
    // `driving` is true only if the vehicle was found above, so the pointer needs no second check.
    if (SoundSource* source = motorSource.Get(); source && driving) source->SetRate(MotorRate(vehicle->speed));
    Hold(fanSource.Get(), fan, running && pushing);
    PlayPending();
}

}  // namespace gr
