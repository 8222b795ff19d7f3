/*
 * Checks that a camera's conversions between world, screen, clip space and rays agree with one
 * another. Two helper cameras, an upright orthographic one and a tilted one with a field of view,
 * run through most of the same checks. Screen points carry pixels in x and y, counted from the top
 * left, and the depth in z.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Rotation.h"

namespace gr {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Looks along +z from z = -10, so points on the plane z = 0 have a depth of 10.
Camera BuildCamera() {
    Camera c;
    c.position = {0, 2, -10};
    c.projection = Projection::Orthographic;
    c.orthographicSize = 4.0f;
    c.SetViewportSize({1280, 720});
    return c;
}

Camera FollowCamera() {
    Camera c;
    c.position = {-5.5f, 4, -7.5f};
    c.rotation = Euler(15, 30, 0);
    c.fieldOfView = 50.0f;
    c.SetViewportSize({1280, 720});
    return c;
}

TEST(Camera, BuildCameraSeesPositiveXOnTheRightAndUpAtTheTop) {
    Camera c = BuildCamera();
    glm::vec3 centre = c.WorldToScreen({0, 2, 0});
    ExpectNear(centre, {640, 360, 10});
    EXPECT_GT(c.WorldToScreen({1, 2, 0}).x, 640.0f);
    EXPECT_LT(c.WorldToScreen({0, 3, 0}).y, 360.0f);
    // The orthographic size is half the visible height.
    EXPECT_NEAR(c.WorldToScreen({0, 6, 0}).y, 0.0f, 1e-3f);
    // The half width is the half height times the aspect, 4 · 1280/720 ≈ 7.11, which lands on the
    // right edge.
    EXPECT_NEAR(c.WorldToScreen({4.0f * 1280.0f / 720.0f, 2, 0}).x, 1280.0f, 1e-2f);
}

TEST(Camera, ScreenToWorldInvertsWorldToScreen) {
    const glm::vec3 points[] = {{0, 0, 0}, {3, -1, 2}, {-4, 5, 12}, {10, 0.5f, 30}};
    for (const Camera& c : {BuildCamera(), FollowCamera()}) {
        for (const glm::vec3& p : points) {
            glm::vec3 s = c.WorldToScreen(p);
            // A positive depth means that the point is in front of the camera. The way back uses
            // this depth to choose the point along the pixel's line of sight.
            ASSERT_GT(s.z, 0.0f);
            ExpectNear(c.ScreenToWorld(s), p);
        }
    }
}

TEST(Camera, DepthIsDistanceAlongForward) {
    Camera c = FollowCamera();
    // The point is about 7.28 away in a straight line, but its depth must be 7: the sideways part
    // does not count.
    glm::vec3 p = c.position + c.Forward() * 7.0f + c.Right() * 2.0f;
    EXPECT_NEAR(c.WorldToScreen(p).z, 7.0f, 1e-4f);
    // The centre of the screen at depth d lies on the forward axis.
    ExpectNear(c.ScreenToWorld({640, 360, 5}), c.position + c.Forward() * 5.0f);
}

TEST(Camera, MatricesAgreeWithWorldToScreen) {
    for (const Camera& c : {BuildCamera(), FollowCamera()}) {
        glm::vec3 p(2, 1, 6);
        glm::vec4 clip = c.ViewProjection() * glm::vec4(p, 1.0f);
        // Dividing by w gives coordinates from -1 to 1. The checks below map them to pixels,
        // flipping y because rows count downwards: an x of 0 becomes 640.
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        glm::vec3 s = c.WorldToScreen(p);
        EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * 1280.0f, s.x, 1e-2f);
        EXPECT_NEAR((1.0f - ndc.y) * 0.5f * 720.0f, s.y, 1e-2f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        // View space has +z pointing forward, so its z equals the screen depth without a change of
        // sign.
        EXPECT_NEAR((c.View() * glm::vec4(p, 1.0f)).z, s.z, 1e-4f);
    }
}

TEST(Camera, RayThroughPixelHitsTheWorldPointBehindIt) {
    for (const Camera& c : {BuildCamera(), FollowCamera()}) {
        glm::vec3 target(1.5f, 0.5f, 0.0f);
        glm::vec3 s = c.WorldToScreen(target);
        // The depth is dropped here; the ray has to find the point from the pixel alone.
        Ray ray = c.ScreenPointToRay(glm::vec2(s));
        // Intersect with the plane z = 0, as the build editor does.
        float t = (0.0f - ray.origin.z) / ray.direction.z;
        ExpectNear(ray.At(t), target);
        // With a direction of length one, the ray parameter is a distance in world units.
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    }
}

// Held upright, a phone sees the landscape view's full width and more height; hit tests agree.
TEST(Camera, NarrowViewsKeepTheWidthOfTheMinimumAspect) {
    // Takes each camera by value, because the loop changes its aspect limit and viewport.
    for (Camera c : {BuildCamera(), FollowCamera()}) {
        c.minAspect = 16.0f / 9.0f;
        // The point at the right edge, half way up, at depth 10 in the wide view. It must lie on
        // the right edge of the narrow view too.
        const glm::vec3 edge = c.ScreenToWorld({1280.0f, 360.0f, 10.0f});
        c.SetViewportSize({720, 1280});
        ExpectNear(c.ScreenToWorld({720.0f, 640.0f, 10.0f}), edge);
        const glm::vec3 p = c.WorldToScreen(edge);
        EXPECT_NEAR(p.x, 720.0f, 0.05f);
        const glm::vec4 clip = c.ViewProjection() * glm::vec4(edge, 1.0f);
        EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-3f);
        c.minAspect = 0.0f;  // off: the height stays, the sides are cut
        // The aspect falls from 16/9 to 9/16, so the point moves about 3.16 half widths from the
        // centre: 360 + 360 · 3.16 ≈ 1498, well past the edge at 720.
        EXPECT_GT(c.WorldToScreen(edge).x, 720.0f * 1.5f);
    }
}

TEST(Camera, ViewportFollowsAspectAndRejectsNonsense) {
    Camera c = BuildCamera();
    c.SetViewportSize({800, 800});
    EXPECT_FLOAT_EQ(c.Aspect(), 1.0f);
    // A width of zero is ignored and the last valid size stays.
    c.SetViewportSize({0, 600});
    EXPECT_EQ(c.ViewportSize(), glm::ivec2(800, 800));
}

}  // namespace
}  // namespace gr
