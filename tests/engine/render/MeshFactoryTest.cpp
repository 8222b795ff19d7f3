/*
 * Checks the meshes that MeshFactory builds and Mesh::Append copies. A table of shapes goes
 * through shared checks, while the other tests read bounds, normals, colours and indices straight
 * from the mesh. The extrusion tests reuse one four-point profile, so their face counts follow
 * from its three segments.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "support/MeshChecks.h"
#include "engine/render/MeshFactory.h"

namespace gr {
namespace {

// Each maker is a lambda, so listing the shapes builds no mesh. The displaced sphere gets its
// radius per index: 1.0, 1.1, 1.2, then 1.0 again.
std::vector<ShapeCase> Shapes() {
    return {
        {"box", [] { return MeshFactory::Box({2, 1, 0.5f}, palette::Orange); }, true, true},
        {"beveled box", [] { return MeshFactory::BeveledBox({1, 1, 1}, 0.1f, palette::Orange); }, true, true},
        {"cylinder", [] { return MeshFactory::Cylinder(0.5f, 0.3f, 12, palette::Blue, palette::Yellow); }, true, true},
        {"sphere", [] { return MeshFactory::Sphere(1.0f, 1, palette::Dirt); }, true, true},
        {"displaced sphere", [] { return MeshFactory::DisplacedSphere(1, [](std::size_t i) { return 1.0f + 0.1f * float(i % 3); }, palette::Dirt); }, true, true},
        {"track", [] { return MeshFactory::Extrusion({{0, 0}, {4, 0}, {6, 1}, {9, 1}}, -2, 2, -3); }, false, false},
    };
}

TEST(MeshFactory, ShapesAreFlatShadedAndWoundOutwards) {
    ExpectWellFormedShapes(Shapes());
}

TEST(MeshFactory, BoxHasTheRequestedSizeAroundTheOrigin) {
    Bounds b = MeshFactory::Box({2, 1, 0.5f}, palette::Orange).ComputeBounds();
    EXPECT_EQ(b.Size(), glm::vec3(2, 1, 0.5f));
    EXPECT_EQ(b.Center(), glm::vec3(0.0f));
    Bounds bevel = MeshFactory::BeveledBox({1, 2, 3}, 5.0f, palette::Orange).ComputeBounds();
    EXPECT_EQ(bevel.Size(), glm::vec3(1, 2, 3));  // an oversized bevel is clamped, not inverted
}

TEST(MeshFactory, ExtrusionFollowsTheProfileAcrossZ) {
    std::vector<glm::vec2> profile = {{0, 0}, {4, 0}, {6, 1}, {9, 1}};
    // The z ends are given high first, unlike in Shapes(), yet the bounds must still run from -2
    // to 2.
    Mesh track = MeshFactory::Extrusion(profile, 2, -2, -3);
    Bounds b = track.ComputeBounds();
    EXPECT_EQ(b.min, glm::vec3(0, -3, -2));
    EXPECT_EQ(b.max, glm::vec3(9, 1, 2));
    ExtrusionStyle style;
    int topFaces = 0;
    // Steps by whole triangles, which relies on each one owning three vertices in a row; the first
    // stands for its face.
    for (std::size_t i = 0; i < track.VertexCount(); i += 3) {
        if (track.colors[i] != style.top) continue;
        ++topFaces;
        // The steepest segment climbs 1 over 2, so its normal has a y of about 0.89.
        EXPECT_GT(track.normals[i].y, 0.4f);
        // Every surface vertex lies on the profile, at either end of z.
        const glm::vec3& p = track.positions[i];
        EXPECT_TRUE(std::fabs(p.z) == 2.0f);
    }
    EXPECT_EQ(topFaces, 2 * 3);  // three segments, two triangles each
    // A single point makes no segment, hence no faces.
    EXPECT_TRUE(MeshFactory::Extrusion({{0, 0}}, 0, 1, -1).Empty());
}

TEST(MeshFactory, ExtrusionCanLeaveOutItsLowZWall) {
    std::vector<glm::vec2> profile = {{0, 0}, {4, 0}, {6, 1}, {9, 1}};
    // Counts triangles by the normal of their first corner. The exact comparison works because
    // walls face straight along z, while sloped tops have no z part.
    auto wallFaces = [](const Mesh& m, float towardZ) {
        int n = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) n += m.normals[m.indices[i]].z == towardZ;
        return n;
    };
    ExtrusionStyle open;
    // The wall left out is the one facing -z, even though 2 is passed as the first end.
    open.wallAtZ0 = false;
    const Mesh whole = MeshFactory::Extrusion(profile, 2, -2, -3);
    const Mesh land = MeshFactory::Extrusion(profile, 2, -2, -3, open);
    EXPECT_EQ(wallFaces(whole, -1.0f), 3 * 4);  // band and wall under each of three segments
    EXPECT_EQ(wallFaces(land, -1.0f), 0);
    EXPECT_EQ(wallFaces(land, 1.0f), wallFaces(whole, 1.0f));
    EXPECT_EQ(land.ComputeBounds().max, whole.ComputeBounds().max);
}

TEST(MeshFactory, AppendMovesNormalsAndKeepsWindingUnderMirroring) {
    Mesh box = MeshFactory::Box({1, 1, 1}, palette::Orange);
    Mesh mirrored;
    // The columns mirror x and then move by 3, so x = 1 lands at 2. Mirroring reverses the turn of
    // a triangle, so its index order has to be reversed as well.
    mirrored.Append(box, glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(3, 0, 0, 1)));
    ASSERT_EQ(mirrored.VertexCount(), box.VertexCount());
    for (std::size_t t = 0; t < mirrored.indices.size(); t += 3) {
        const glm::vec3& a = mirrored.positions[mirrored.indices[t]];
        const glm::vec3& b = mirrored.positions[mirrored.indices[t + 1]];
        const glm::vec3& c = mirrored.positions[mirrored.indices[t + 2]];
        glm::vec3 n = mirrored.normals[mirrored.indices[t]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
        // Winding and normal could both point inwards and still agree, so the normal is also held
        // against the direction from the moved centre.
        EXPECT_GT(glm::dot((a + b + c) / 3.0f - glm::vec3(3, 0, 0), n), 0.0f);
    }
}

}  // namespace
}  // namespace gr
