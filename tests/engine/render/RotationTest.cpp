/*
 * Pins down the rotation conventions: angles in degrees, +z as forward, +y as up, and roll applied
 * before pitch before yaw. Rotations are compared by the directions they produce, not by their
 * quaternion components, because q and -q are the same rotation. The later tests cover the way
 * back to angles and building rotations from directions, including parallel, opposite and
 * zero-length input.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Rotation.h"

namespace gr {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Forward and up together fix a rotation completely, as the third axis follows from them. The
// angles are pitch, yaw and roll in x, y, z.
struct EulerCase {
    glm::vec3 degrees;
    glm::vec3 forward;
    glm::vec3 up;
};

TEST(Rotation, EulerAppliesZThenXThenY) {
    const EulerCase cases[] = {
        {{15, 30, 0}, {0.4830f, -0.2588f, 0.8365f}, {0.1294f, 0.9659f, 0.2241f}},  // the follow camera
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  // yaw turns forward towards +x
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll leaves forward alone
        // Roll happens first: rolling 90 then pitching 90 puts up along -x and forward down.
        {{90, 0, 90}, {0, -1, 0}, {-1, 0, 0}},
    };
    for (const EulerCase& c : cases) {
        // Adds the angles to any failure inside ExpectNear, which would otherwise not tell which
        // case was running.
        SCOPED_TRACE(testing::Message() << c.degrees.x << "," << c.degrees.y << "," << c.degrees.z);
        glm::quat q = Euler(c.degrees);
        ExpectNear(Forward(q), c.forward);
        ExpectNear(Up(q), c.up);
    }
}

TEST(Rotation, EulerAnglesRebuildsTheRotation) {
    const glm::vec3 angles[] = {{15, 30, 0}, {10, 200, 45}, {350, 10, 170}, {80, 300, 20}, {0, 0, 0}};
    for (const glm::vec3& a : angles) {
        glm::quat q = Euler(a);
        // Different angle triples can describe one rotation, so the round trip compares directions
        // and leaves the angles free to differ.
        glm::quat back = Euler(EulerAngles(q));
        ExpectNear(Forward(back), Forward(q));
        ExpectNear(Up(back), Up(q));
    }
    ExpectNear(EulerAngles(Euler(15, 30, 0)), {15, 30, 0}, 1e-3f);
    // Angles come back wrapped into positive values: -10 becomes 350 and -20 becomes 340.
    ExpectNear(EulerAngles(Euler(-10, -20, 0)), {350, 340, 0}, 1e-3f);
}

TEST(Rotation, LookRotationFacesForwardWithUpInPlane) {
    glm::vec3 f = glm::normalize(glm::vec3(1, -0.5f, 2));
    glm::quat q = LookRotation(f, glm::vec3(0, 1, 0));
    ExpectNear(Forward(q), f);
    EXPECT_GT(Up(q).y, 0.8f);
    EXPECT_NEAR(glm::dot(Up(q), f), 0.0f, 1e-5f);
    EXPECT_NEAR(Right(q).y, 0.0f, 1e-5f);  // no roll: right stays horizontal
    // Looking straight along the up vector still yields a valid rotation.
    glm::quat down = LookRotation(glm::vec3(0, -1, 0), glm::vec3(0, 1, 0));
    // Forward parallel to up gives a zero cross product, so no right axis follows from the two and
    // another has to be chosen.
    ExpectNear(Forward(down), {0, -1, 0});
    EXPECT_NEAR(glm::length(down), 1.0f, 1e-5f);
    // A zero direction has nothing to face and falls back to looking along +z.
    ExpectNear(Forward(LookRotation(glm::vec3(0.0f))), {0, 0, 1});
}

TEST(Rotation, FromToRotationMapsOneDirectionOntoAnother) {
    // Besides ordinary pairs, these hold equal directions, where there is no turn, and opposite
    // ones, where the cross product vanishes and the turning axis must be picked separately.
    const std::pair<glm::vec3, glm::vec3> cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 1}, {0, 0, -1}},
        {{1, 2, 3}, {-3, 0.5f, 1}}, {{0, 1, 0}, {0, -2, 0}},
    };
    for (const auto& [from, to] : cases) {
        // The inputs are passed with their own lengths, so FromToRotation must cope with vectors
        // that are not normalized.
        glm::quat q = FromToRotation(from, to);
        ExpectNear(q * glm::normalize(from), glm::normalize(to));
    }
}

}  // namespace
}  // namespace gr
