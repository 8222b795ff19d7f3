#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gr {

enum class Projection { Perspective, Orthographic };

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

// A camera's pose and lens, free of any scene object. Camera space is x right, y up, z forward
// (left-handed): a camera at z < 0 with no rotation looks along +z and sees world +x on its right.
// Screen pixels run from the top-left corner, y down; "depth" is the distance along the camera's
// forward axis, so ScreenToWorld(WorldToScreen(p)) == p.
class Camera {
public:
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;  // vertical, degrees
    float orthographicSize = 5.0f;  // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    // A view narrower than this aspect (a phone held upright) sees more height instead of less
    // width, so what fits across a landscape screen stays in view. 0 keeps the height fixed.
    float minAspect = 0.0f;

    void SetViewportSize(glm::ivec2 pixels);
    glm::ivec2 ViewportSize() const { return viewport_; }
    float Aspect() const;

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    glm::mat4 View() const;  // world -> camera space (x right, y up, z forward)
    glm::mat4 ProjectionMatrix() const;  // camera space -> GL clip space (z in [-w, w])
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * View(); }

    // (x, y) in pixels from the top-left, z = depth along forward. A point behind a perspective
    // camera has z < 0 and mirrored x, y: check z before placing anything at the result.
    glm::vec3 WorldToScreen(const glm::vec3& world) const;
    glm::vec3 ScreenToWorld(const glm::vec3& screenAndDepth) const;

    // Ray from the near side of the view through a pixel: from the camera's position in
    // perspective, from the pixel's point on the camera plane in orthographic.
    Ray ScreenPointToRay(const glm::vec2& pixel) const;

private:
    glm::vec2 PixelToNdc(const glm::vec2& pixel) const;
    glm::vec2 HalfExtentAtDepth(float depth) const;
    float HeightScale() const;

    glm::ivec2 viewport_{1280, 720};
};

}  // namespace gr
