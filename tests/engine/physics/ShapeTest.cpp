/*
 * Checks that collider shapes have the right size and surface, by dropping them on the ground and
 * by casting rays at them. A parameterised test drops one shape after another and compares the
 * height of the centre at rest with the one expected; separate tests cover scaling, triangle
 * meshes, refused input and ray queries.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace gr {
namespace {

using ShapeTest = PhysicsFixture;

struct RestCase {
    const char* name;
    ShapeDesc shape;
    float restHeight;  // of the centre, lying on the ground
};

// GoogleTest finds this overload by the argument's type and prints the name in messages instead of
// the raw bytes of the struct.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class ShapeRestTest : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

// Three seconds are allowed for the drop from 2 m. The resting height equals the distance from the
// centre to the side lying on the ground, so a wrong size or axis shows up there.
TEST_P(ShapeRestTest, DroppedShapeComesToRestOnItsSurface) {
    ColliderHandle ground = Ground();
    Body b = Make({0, 2, 0}, 1.0f, GetParam().shape);
    ASSERT_TRUE(world.IsValid(b.collider));
    Run(150);
    EXPECT_NEAR(world.GetPose(b.body).position.y, GetParam().restHeight, 0.02f);
    EXPECT_EQ(Between(b.collider, ground, ContactPhase::Begin).size(), 1u);
}

// Builds the eight corners of a cube with edge 2h around the origin; h = 0.5 gives a unit cube,
// whose centre rests at 0.5.
std::vector<glm::vec3> CubeCorners(float h) {
    std::vector<glm::vec3> out;
    for (float x : {-h, h})
        for (float y : {-h, h})
            for (float z : {-h, h}) out.push_back({x, y, z});
    return out;
}

// Boxes take half extents, so 0.25 in y is a slab 0.5 high. The same cylinder appears twice:
// upright it rests at half its length, 0.5, and on its side at its radius, 0.4. The last argument
// turns the case names into test names, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRestTest,
    ::testing::Values(RestCase{"Box", ShapeDesc::Box({1.0f, 0.25f, 0.5f}), 0.25f},
                      RestCase{"Sphere", ShapeDesc::Sphere(0.3f), 0.3f},
                      RestCase{"CapsuleLying", ShapeDesc::Capsule(0.3f, 1.6f, Axis::X), 0.3f},
                      RestCase{"CapsuleAlongZ", ShapeDesc::Capsule(0.2f, 1.0f, Axis::Z), 0.2f},
                      RestCase{"CylinderStanding", ShapeDesc::Cylinder(0.4f, 1.0f, Axis::Y), 0.5f},
                      RestCase{"CylinderLying", ShapeDesc::Cylinder(0.4f, 1.0f, Axis::Z), 0.4f},
                      RestCase{"Hull", ShapeDesc::ConvexHull(CubeCorners(0.5f)), 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShapeTest, ScaleAndLocalPoseShapeTheCollider) {
    Ground();
    ColliderDesc d = Solid(ShapeDesc::Box(glm::vec3(0.5f)), {0, 0.5f, 0});
    d.scale = {2, 0.5f, 2};  // a 2 x 0.5 x 2 slab, its centre 0.5 m above the body origin
    BodyHandle body = world.CreateBody(BodyDesc{});
    world.CreateCollider(d, body);
    Run(100);
    // The slab is 0.5 high, so its centre rests at 0.25, and the body origin lies 0.5 below that.
    // The offset is not scaled: halved to 0.25, it would put the origin at 0.
    EXPECT_NEAR(world.GetPose(body).position.y, -0.25f, 0.02f);
}

// Four corners and two triangles form a square of 20 m, both wound so that their normals point up.
// The ball lands off the shared diagonal and rests at its radius.
TEST_F(ShapeTest, StaticTriangleMeshCarriesABall) {
    ColliderHandle track = world.CreateCollider(Solid(ShapeDesc::TriangleMesh(
        {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2})));
    ASSERT_TRUE(world.IsValid(track));
    Body ball = Ball({2, 1, 3}, 1.0f, 0.25f);
    Run(100);
    EXPECT_NEAR(world.GetPose(ball.body).position.y, 0.25f, 0.01f);
    EXPECT_EQ(Between(ball.collider, track, ContactPhase::Begin).size(), 1u);
}

TEST_F(ShapeTest, UnusableShapesAreRefused) {
    BodyHandle body = world.CreateBody(BodyDesc{});
    // In order: a box without height, a negative radius, a capsule of zero height, a hull without
    // points, two indices where a triangle needs three, and an index past the three vertices.
    const std::vector<ShapeDesc> bad = {
        ShapeDesc::Box({1, 0, 1}),
        ShapeDesc::Sphere(-1.0f),
        ShapeDesc::Capsule(0.5f, 0.0f),
        ShapeDesc::ConvexHull({}),
        ShapeDesc::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}),
        ShapeDesc::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 5}),
    };
    for (const ShapeDesc& s : bad) EXPECT_FALSE(world.CreateCollider(Solid(s)));
    // A mesh is static geometry only.
    EXPECT_FALSE(world.CreateCollider(Solid(ShapeDesc::TriangleMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2})), body));
    // The refused mesh must not leave a collider behind on the body.
    EXPECT_TRUE(world.BodyColliders(body).empty());
}

// The boxes hang left and right of x = 0 on one body, with the trigger above the right one. No
// step is run, so the rays must find colliders that were only just created.
TEST_F(ShapeTest, RayFindsTheNearestColliderAndSkipsTriggersUnlessAsked) {
    ColliderHandle ground = Ground();
    BodyDesc bd;
    bd.pose.position = {0, 3, 0};
    bd.kinematic = true;
    BodyHandle body = world.CreateBody(bd);
    ColliderHandle left = world.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.5f)), {-2, 0, 0}), body);
    ColliderHandle right = world.CreateCollider(Solid(ShapeDesc::Box(glm::vec3(0.5f)), {2, 0, 0}), body);
    ColliderDesc zone = Solid(ShapeDesc::Box({1, 0.5f, 1}), {2, 6, 0});
    zone.trigger = true;
    ColliderHandle trigger = world.CreateCollider(zone);

    auto down = [&](float x, bool triggers) { return world.RayCast({x, 10, 0}, {x, -10, 0}, triggers); };
    // Stops the test if nothing is hit, because the lines below dereference the result.
    ASSERT_TRUE(down(2, false));
    EXPECT_EQ(down(2, false)->collider, right);
    EXPECT_EQ(down(2, false)->body, body);
    // The box centre is at y = 3 with half extent 0.5, so its top is at 3.5, which is 6.5 below
    // the ray's start at 10.
    EXPECT_NEAR(down(2, false)->point.y, 3.5f, 1e-3f);
    EXPECT_NEAR(down(2, false)->distance, 6.5f, 1e-3f);
    EXPECT_NEAR(down(2, false)->normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(down(-2, false)->collider, left);
    // The boxes cover 1.5 to 2.5 on either side, so a ray at x = 0 passes between them to the
    // ground, which has no body.
    EXPECT_EQ(down(0, false)->collider, ground);
    EXPECT_FALSE(down(0, false)->body);
    EXPECT_EQ(down(2, true)->collider, trigger);
    EXPECT_FALSE(world.RayCast({100, 10, 0}, {100, 5, 0}));
}

}  // namespace
}  // namespace gr
