#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawPose.h"

namespace gr {

// A camera on a scene object: the object's pose is the camera's pose. The first active main
// camera draws the frame. Its viewport follows the renderer's surface.
class CameraComponent : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 500.0f;
    float minAspect = 0.0f;  // see Camera::minAspect
    bool isMain = true;

    static void Fields(FieldTable<CameraComponent>& t) {
        t.Field("orthographic", &CameraComponent::orthographic).Field("orthographicSize", &CameraComponent::orthographicSize)
            .Field("fieldOfView", &CameraComponent::fieldOfView).Field("nearClip", &CameraComponent::nearClip)
            .Field("farClip", &CameraComponent::farClip).Field("minAspect", &CameraComponent::minAspect)
            .Field("isMain", &CameraComponent::isMain);
    }

    void Awake() override;
    // The camera as it stands now, with the viewport of the scene's renderer (1280 × 720 without one).
    Camera View() const;
    // The camera as the frame draws it: its pose smoothed between the last two physics steps, so
    // that a camera following a body moves with the body's drawn pose.
    Camera DrawView(float alpha) const;
    DrawPose drawPose;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return View().WorldToScreen(world); }
    // screen.z is the depth along the camera's forward axis.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const { return View().ScreenToWorld(screen); }

    // The first active main camera of the scene, or null.
    static CameraComponent* Main(Scene& scene);
};

}  // namespace gr
