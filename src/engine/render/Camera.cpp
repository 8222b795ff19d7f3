/*
 * Turns a camera's pose and lens into matrices and converts points between world and screen.
 * HeightScale and HalfExtentAtDepth hold the lens rules that the conversions share, and
 * ProjectionMatrix applies the same height scale, so that picked points agree with the drawn
 * picture. All of it depends on viewport_ being positive in both axes.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"

namespace gr {

void Camera::SetViewportSize(glm::ivec2 pixels) {
    // An empty size, as from a minimised window, keeps the previous viewport, so Aspect never
    // divides by zero.
    if (pixels.x <= 0 || pixels.y <= 0) {
        Log::Warning("Camera: ignoring viewport {}x{}", pixels.x, pixels.y);
        return;
    }
    viewport_ = pixels;
}

float Camera::Aspect() const { return float(viewport_.x) / float(viewport_.y); }

glm::vec3 Camera::Forward() const { return rotation * glm::vec3(0, 0, 1); }
glm::vec3 Camera::Up() const { return rotation * glm::vec3(0, 1, 0); }
glm::vec3 Camera::Right() const { return rotation * glm::vec3(1, 0, 0); }

glm::mat4 Camera::View() const {
    // Normalising keeps a drifted quaternion from adding scale to the matrix.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    // Perspective depth needs a near plane above zero and a far plane beyond it, so a nearClip of
    // 0 becomes 0.0001.
    float nearZ = std::max(nearClip, 1e-4f);
    float farZ = std::max(farClip, nearZ + 1e-3f);
    if (projection == Projection::Orthographic) {
        float h = orthographicSize * HeightScale();
        float w = h * Aspect();
        // Orthographic views may put the near plane behind the camera; keep the caller's value.
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farZ);
    }
    // The tangent is scaled, not the angle, because visible height follows the tangent: 60 degrees
    // at a scale of 2 becomes about 98, not 120.
    const float fov = 2.0f * std::atan(std::tan(glm::radians(fieldOfView) * 0.5f) * HeightScale());
    return glm::perspectiveLH_NO(fov, Aspect(), nearZ, farZ);
}

float Camera::HeightScale() const {
    const float aspect = Aspect();
    // With minAspect 1.6 and an aspect of 0.8 the height doubles, and the width stays what it
    // would be at 1.6.
    return minAspect > 0.0f && aspect < minAspect ? minAspect / aspect : 1.0f;
}

glm::vec2 Camera::HalfExtentAtDepth(float depth) const {
    const float h = (projection == Projection::Orthographic ? orthographicSize
                                                              : std::tan(glm::radians(fieldOfView) * 0.5f) * depth) *
                    HeightScale();
    return glm::vec2(h * Aspect(), h);
}

glm::vec2 Camera::PixelToNdc(const glm::vec2& pixel) const {
    // Pixel y runs down and NDC y up, hence the flip: (320, 180) in 1280x720 gives (-0.5, 0.5).
    return glm::vec2(pixel.x / float(viewport_.x) * 2.0f - 1.0f, 1.0f - pixel.y / float(viewport_.y) * 2.0f);
}

glm::vec3 Camera::WorldToScreen(const glm::vec3& world) const {
    glm::vec3 local = glm::inverse(glm::normalize(rotation)) * (world - position);
    float depth = local.z;
    glm::vec2 ndc;
    if (projection == Projection::Orthographic) {
        glm::vec2 half = HalfExtentAtDepth(depth);
        ndc = glm::vec2(local.x, local.y) / half;
    } else {
        // Divide by |depth| so a point behind the camera stays finite; z < 0 tells the caller.
        float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
        // The extent at depth 1 times d is the extent at that depth. d keeps its sign, which
        // mirrors points behind the camera.
        glm::vec2 half = HalfExtentAtDepth(1.0f);
        ndc = glm::vec2(local.x, local.y) / (half * d);
    }
    glm::vec2 px((ndc.x + 1.0f) * 0.5f * float(viewport_.x), (1.0f - ndc.y) * 0.5f * float(viewport_.y));
    return glm::vec3(px, depth);
}

glm::vec3 Camera::ScreenToWorld(const glm::vec3& screenAndDepth) const {
    glm::vec2 ndc = PixelToNdc(glm::vec2(screenAndDepth));
    float depth = screenAndDepth.z;
    // In perspective the extent shrinks to nothing at depth 0, so every pixel there maps to the
    // camera's position.
    glm::vec2 half = HalfExtentAtDepth(depth);
    glm::vec3 local(ndc.x * half.x, ndc.y * half.y, depth);
    return position + glm::normalize(rotation) * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
    Ray ray;
    if (projection == Projection::Orthographic) {
        ray.origin = ScreenToWorld(glm::vec3(pixel, 0.0f));
        ray.direction = Forward();
    } else {
        ray.origin = position;
        // Depth 1 is used because depth 0 would give no direction.
        ray.direction = glm::normalize(ScreenToWorld(glm::vec3(pixel, 1.0f)) - position);
    }
    return ray;
}

}  // namespace gr
