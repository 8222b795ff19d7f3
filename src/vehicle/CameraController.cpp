/*
 * Follows the vehicle with a smoothed camera and lays a fading shake over the motion. The
 * GameManager's onReady starts ReadyMode, after which FixedUpdate moves the camera each physics
 * step; ConstructMode stops that and restores a fixed orthographic view. Shake only stores its
 * settings, and NextShakeOffset consumes them step by step.
 */
#include "vehicle/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraComponent.h"
#include "game/GameManager.h"
#include "vehicle/Construction.h"

namespace gr {

void CameraController::Awake() {
    if (!cam) cam.Reset(GetObject().GetComponent<CameraComponent>());
    // Without a camera component the controller moves its own object instead.
    cameraObject_.Reset(cam ? &cam->GetObject() : &GetObject());
}

void CameraController::Start() {
    if (GameManager* game = GameManager::Instance.Get()) game->onReady.Subscribe(this, &CameraController::ReadyMode);
}

Transform* CameraController::CameraTransform() const {
    Object* object = cameraObject_.Get();
    return object ? &object->GetTransform() : nullptr;
}

void CameraController::ReadyMode() {
    isReady = true;
    // Replaces any offset loaded from scene data.
    offset = kOffset;
    if (Transform* t = CameraTransform()) t->SetRotation(EulerDegrees(kReadyEuler));
    if (CameraComponent* c = cam.Get()) c->orthographic = false;
}

void CameraController::ConstructMode() {
    isReady = false;
    // Clears the shake too, or its old offset would be subtracted from the fixed position when
    // following resumes.
    shakeLeft_ = 0.0f;
    shakeOffset_ = glm::vec3(0.0f);
    offset = kOffset;
    if (Transform* t = CameraTransform()) {
        t->SetPosition(kConstructPosition);
        t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (CameraComponent* c = cam.Get()) c->orthographic = true;
}

void CameraController::FixedUpdate() {
    if (!isReady) return;
    Transform* t = CameraTransform();
    Construction* vehicle = Construction::Instance.Get();
    if (!t || !vehicle) return;
    target = vehicle->GetConstructionPosition();
    // A step of 0.02 s gives 0.2, a fifth of the remaining distance; the clamp keeps a long step
    // from overshooting.
    const float step = std::clamp(GetScene().GetTime().fixedDeltaTime * 10.0f, 0.0f, 1.0f);
    // The follow works on the unshaken position, so a shake never drags the camera off its path.
    const glm::vec3 current = t->Position() - shakeOffset_;
    // Must come after the subtraction above, which needs the offset applied in the previous step.
    shakeOffset_ = NextShakeOffset();
    t->SetPosition(current + (target + offset - current) * step + shakeOffset_);
}

void CameraController::Shake(float amplitude, float seconds) {
    if (!isReady || amplitude <= 0.0f || seconds <= 0.0f) return;
    // Strength left in the current shake: 0.4 over 1 s with 0.5 s remaining gives 0.2, so a new
    // shake of 0.15 is ignored and one of 0.2 takes over.
    const float running = shakeTime_ > 0.0f ? shakeAmplitude_ * shakeLeft_ / shakeTime_ : 0.0f;
    if (amplitude < running) return;
    shakeAmplitude_ = amplitude;
    shakeTime_ = shakeLeft_ = seconds;
}

glm::vec3 CameraController::NextShakeOffset() {
    if (shakeLeft_ <= 0.0f) return glm::vec3(0.0f);
    // Time is taken off first, so the last step has a fade of 0 and leaves no offset behind.
    shakeLeft_ = std::max(0.0f, shakeLeft_ - GetScene().GetTime().fixedDeltaTime);
    const float fade = shakeAmplitude_ * shakeLeft_ / shakeTime_;
    const float phase = (shakeTime_ - shakeLeft_) * 60.0f;
    return glm::vec3(std::sin(phase * 1.3f), std::sin(phase * 1.7f + 1.0f) * 0.8f, 0.0f) * fade;
}

}  // namespace gr
