#include "vehicle/CameraController.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/CameraComponent.h"
#include "game/GameManager.h"
#include "vehicle/Construction.h"

namespace gr {

void CameraController::Awake() {
    if (!cam) cam.Reset(GetObject().GetComponent<CameraComponent>());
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
    offset = kOffset;
    if (Transform* t = CameraTransform()) t->SetRotation(EulerDegrees(kReadyEuler));
    if (CameraComponent* c = cam.Get()) c->orthographic = false;
}

void CameraController::ConstructMode() {
    isReady = false;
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
    const float step = std::clamp(GetScene().GetTime().fixedDeltaTime * 10.0f, 0.0f, 1.0f);
    const glm::vec3 current = t->Position();
    t->SetPosition(current + (target + offset - current) * step);
}

}  // namespace gr
