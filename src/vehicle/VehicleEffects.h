#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class CameraController;
class ParticleSystem;

// What a crash looks like: a burst of debris where a part breaks off, and a short camera shake
// for a contact that begins with an impulse of at least `shakeImpulse` while driving. The shake
// is off while the store's "Shake" setting is 0; it never runs during the build, where the
// camera does not follow the vehicle. The debris system plays the preset kDebrisPreset, which the
// game registers with its other effects (Effects::Register).
class VehicleEffects : public Component {
public:
    static constexpr const char* kShakeKey = "Shake";
    static constexpr const char* kDebrisPreset = "debris";

    Ref<ParticleSystem> debris;
    Ref<CameraController> cameraController;
    float shakeImpulse = 25.0f;
    float shakeAmplitude = 0.25f;  // m, at twice shakeImpulse and above
    float shakeTime = 0.3f;        // s

    // Defined with the types its references name, so that this header stands on its own.
    static void Fields(FieldTable<VehicleEffects>& t);

    void Start() override;
    bool ShakeIsOn() const;

private:
    void OnImpact(float impulse, glm::vec3 where);
    void OnBroken(glm::vec3 where);
};

}  // namespace gr
