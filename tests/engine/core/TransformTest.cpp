#include <gtest/gtest.h>

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace gr {
namespace {

// Points and poses go through the parent chain as position, rotation and scale level by level;
// the 4 x 4 matrices are the reference they must agree with.
class TransformTest : public ::testing::Test {
protected:
    // root > middle > leaf, each turned, moved and scaled unevenly (one axis mirrored).
    void SetUp() override {
        root = scene.CreateObject("root");
        middle = scene.CreateObject("middle", root);
        leaf = scene.CreateObject("leaf", middle);
        Set(root, {1, 2, 3}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0.5f))), {2.0f, 1.0f, 0.5f});
        Set(middle, {-0.5f, 4, 1}, glm::angleAxis(-1.3f, glm::normalize(glm::vec3(0, 1, 1))), {1.0f, 3.0f, 1.0f});
        Set(leaf, {0.25f, -1, 2}, glm::angleAxis(2.1f, glm::vec3(0, 0, 1)), {0.5f, 0.5f, -2.0f});
    }
    static void Set(Object* o, glm::vec3 p, glm::quat r, glm::vec3 s) {
        o->GetTransform().localPosition = p;
        o->GetTransform().localRotation = r;
        o->GetTransform().localScale = s;
    }
    static void ExpectNear(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
        EXPECT_NEAR(a.x, b.x, tolerance);
        EXPECT_NEAR(a.y, b.y, tolerance);
        EXPECT_NEAR(a.z, b.z, tolerance);
    }
    static void ExpectSameRotation(glm::quat a, glm::quat b) { EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-5f); }

    Scene scene;
    Object* root = nullptr;
    Object* middle = nullptr;
    Object* leaf = nullptr;
};

TEST_F(TransformTest, PointsAgreeWithTheMatricesBothWays) {
    const glm::vec3 points[] = {{0, 0, 0}, {1, 0, 0}, {0.3f, -2.5f, 7}, {-100, 40, 0.01f}};
    for (Object* o : {root, middle, leaf}) {
        const Transform& t = o->GetTransform();
        for (const glm::vec3& p : points) {
            SCOPED_TRACE(o->Name());
            const glm::vec3 world = t.TransformPoint(p);
            ExpectNear(world, glm::vec3(t.LocalToWorld() * glm::vec4(p, 1.0f)), 1e-3f);
            ExpectNear(t.InverseTransformPoint(world), p, 1e-3f);
            ExpectNear(t.InverseTransformPoint(p), glm::vec3(t.WorldToLocal() * glm::vec4(p, 1.0f)), 1e-3f);
        }
    }
    ExpectNear(leaf->GetTransform().Position(), glm::vec3(middle->GetTransform().LocalToWorld() *
                                                          glm::vec4(leaf->GetTransform().localPosition, 1.0f)));
}

// The matrix is built level by level without the textbook products; it must still be
// translate * rotate * scale of each level, multiplied from the root down, deeper chains too.
TEST_F(TransformTest, TheMatrixIsTheProductOfEveryLevel) {
    auto textbook = [](const Transform* t) {
        glm::mat4 m(1.0f);
        std::vector<const Transform*> chain;
        for (; t; t = t->Parent()) chain.insert(chain.begin(), t);
        for (const Transform* level : chain)
            m = m * glm::translate(glm::mat4(1.0f), level->localPosition) * glm::mat4_cast(level->localRotation) *
                glm::scale(glm::mat4(1.0f), level->localScale);
        return m;
    };
    Object* deep = leaf;
    for (int i = 0; i < 20; ++i) {
        deep = scene.CreateObject(fmt::format("level{}", i), deep);
        Set(deep, {0.1f * float(i), 0.5f, -0.2f}, glm::angleAxis(0.1f * float(i + 1), glm::vec3(0, 1, 0)),
            {1.0f, i % 2 ? 1.1f : 0.9f, 1.0f});
    }
    for (const Transform* t = &deep->GetTransform(); t; t = t->Parent()) {
        SCOPED_TRACE(t->GetObject().Name());
        const glm::mat4 expected = textbook(t), got = t->LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], expected[c][r], 1e-4f * (1.0f + std::abs(expected[c][r])));
    }
}

// The one-walk pose is compared with poses read through Position() and Rotation() (a body's
// synced pose, a mesh's recorded draw pose): any difference in the last bit reads as a move.
TEST_F(TransformTest, TheWorldPoseIsBitForBitPositionAndRotation) {
    // A chain deeper than the one-walk form keeps on its stack, to reach the fallback too.
    std::vector<Object*> chain{root, middle, leaf};
    for (int i = 0; i < 20; ++i) {
        Object* deep = scene.CreateObject(fmt::format("deep{}", i), chain.back());
        chain.push_back(deep);
        Set(deep, {0.1f * i, -0.3f, 0.7f}, glm::angleAxis(0.05f * i + 0.3f, glm::normalize(glm::vec3(1, i, 2))),
            {1.0f + 0.01f * i, 0.9f, 1.1f});
    }
    for (Object* o : chain) {
        SCOPED_TRACE(o->Name());
        const Transform& t = o->GetTransform();
        glm::vec3 p(-1.0f);
        glm::quat r(0.0f, 0.0f, 0.0f, 0.0f);
        t.WorldPose(p, r);
        EXPECT_EQ(p, t.Position());
        EXPECT_EQ(r, t.Rotation());
    }
}

TEST_F(TransformTest, AWorldPoseSetUnderParentsIsReadBackAsSet) {
    const glm::vec3 pos(5, -3, 2);
    const glm::quat rot = glm::angleAxis(0.9f, glm::normalize(glm::vec3(1, -1, 2)));
    // Only the parents' rotations matter for the pose of a child: a leaf without scale of its own.
    leaf->GetTransform().localScale = glm::vec3(1.0f);
    for (Object* o : {root, middle, leaf}) {
        SCOPED_TRACE(o->Name());
        Transform& t = o->GetTransform();
        t.SetPositionAndRotation(pos, rot);
        ExpectNear(t.Position(), pos);
        ExpectSameRotation(t.Rotation(), rot);

        // The read-back form hands out exactly what the transform returns from now on, so that a
        // later comparison with Position() and Rotation() never sees a move that did not happen.
        glm::vec3 p = pos + glm::vec3(0.1f, 0, 0);
        glm::quat r = glm::angleAxis(0.2f, glm::vec3(0, 1, 0)) * rot;
        const glm::vec3 asked = p;
        t.SetPositionAndRotationReadBack(p, r);
        EXPECT_EQ(p, t.Position());
        EXPECT_EQ(r, t.Rotation());
        ExpectNear(p, asked);
    }
}

}  // namespace
}  // namespace gr
