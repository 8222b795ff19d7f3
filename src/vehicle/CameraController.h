#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraComponent.h"

namespace gr {

class Transform;

// Moves the game's camera. In the build phase it leaves the camera where the scene put it; from
// the game controller's onReady on (ready mode) it looks from behind, above and to the left of
// the vehicle and closes a fraction of the distance to the vehicle's reference point plus
// `offset` in every physics step.
class CameraController : public Component {
public:
    static constexpr glm::vec3 kOffset{-5.5f, 4.0f, -7.5f};
    static constexpr glm::vec3 kReadyEuler{15.0f, 30.0f, 0.0f};
    static constexpr glm::vec3 kConstructPosition{0.0f, 2.0f, -10.0f};

    // The camera this controller moves: the one on its own object unless the scene names one.
    Ref<CameraComponent> cam;
    glm::vec3 offset{0.0f};
    // The point followed in the last physics step.
    glm::vec3 target{0.0f};
    bool isReady = false;

    static void Fields(FieldTable<CameraController>& t) {
        t.Field("cam", &CameraController::cam).Field("offset", &CameraController::offset);
    }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void ReadyMode();
    void ConstructMode();
    // Shakes the following camera by up to `amplitude` metres, fading out over `seconds`; a
    // stronger shake replaces a weaker one still running. Ignored outside ready mode.
    void Shake(float amplitude, float seconds);
    // The shake's displacement applied in the last physics step.
    glm::vec3 ShakeOffset() const { return shakeOffset_; }

private:
    Transform* CameraTransform() const;
    glm::vec3 NextShakeOffset();
    glm::vec3 shakeOffset_{0.0f};
    float shakeAmplitude_ = 0.0f;
    float shakeTime_ = 0.0f;
    float shakeLeft_ = 0.0f;
    Ref<Object> cameraObject_;
};

}  // namespace gr
