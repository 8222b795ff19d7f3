/*
 * Puts a Camera on a scene object. Awake registers the component with the scene's RenderSystem,
 * which Main later asks for the main camera; View builds a fresh Camera from the fields and the
 * object's pose on each call.
 */
#include "engine/render/CameraComponent.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderSystem.h"

namespace gr {

void CameraComponent::Awake() {
    if (RenderSystem* rs = GetScene().Get<RenderSystem>()) rs->Register(this);
}

Camera CameraComponent::View() const {
    Camera c;
    c.position = GetTransform().Position();
    c.rotation = GetTransform().Rotation();
    c.projection = orthographic ? Projection::Orthographic : Projection::Perspective;
    c.orthographicSize = orthographicSize;
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClip;
    c.farClip = farClip;
    c.minAspect = minAspect;
    const RenderSystem* rs = GetScene().Get<RenderSystem>();
    // SetViewportSize ignores an empty surface, so the new Camera then keeps its own default size.
    c.SetViewportSize(rs ? rs->SurfaceSize() : glm::ivec2(1280, 720));
    return c;
}

CameraComponent* CameraComponent::Main(Scene& scene) {
    RenderSystem* rs = scene.Get<RenderSystem>();
    return rs ? rs->MainCamera() : nullptr;
}

Camera CameraComponent::DrawView(float alpha) const {
    Camera c = View();
    // Only the pose is smoothed; lens and viewport are those of View.
    drawPose.Drawn(c.position, c.rotation, alpha);
    return c;
}

}  // namespace gr
