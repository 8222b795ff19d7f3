#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/WeldedMesh.h"

namespace gr {
namespace {

struct WeldCase {
    std::string name;
    Mesh mesh;
    std::size_t corners;  // what merging by position and colour leaves
};

// A box's faces meet at its 8 corners; faces of different colours keep corners of their own.
std::vector<WeldCase> Cases() {
    const glm::vec4 faces[6] = {palette::Red, palette::Blue, palette::Red, palette::Blue, palette::Red, palette::Blue};
    MeshBuilder twoTone;
    twoTone.Box(glm::vec3(-1.0f), glm::vec3(1.0f), faces);
    return {
        {"box", MeshFactory::Box({2, 1, 0.5f}, palette::Orange), 8},
        {"two-tone box", twoTone.Take(), 14},  // 7 corners touch a red face, 7 a blue one
        {"sphere", MeshFactory::Sphere(1.0f, 1, palette::Dirt), 42},
        // Corners merge bit for bit: the ring's last corner, at two pi, is not quite its first, so
        // each of the four rings keeps one corner twice.
        {"cylinder", MeshFactory::Cylinder(0.5f, 0.3f, 12, palette::Blue, palette::Yellow), 4 * 13 + 2},
    };
}

TEST(WeldedMesh, SharesCornersAndKeepsEveryTriangleAsItWas) {
    for (const WeldCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const WeldedMesh w = WeldedMesh::From(c.mesh);
        EXPECT_EQ(w.corners.size(), c.corners);
        ASSERT_EQ(w.indices.size(), c.mesh.indices.size());
        for (std::size_t i = 0; i < w.indices.size(); ++i) {
            ASSERT_LT(w.indices[i], w.corners.size());
            // Same corner in the same place of the same triangle: positions, colours and winding kept.
            const WeldedMesh::Corner& corner = w.corners[w.indices[i]];
            ASSERT_EQ(corner.position, c.mesh.positions[c.mesh.indices[i]]) << "index " << i;
            ASSERT_EQ(corner.color, c.mesh.colors[c.mesh.indices[i]]) << "index " << i;
        }
        std::set<std::tuple<float, float, float, float, float, float, float>> distinct;
        for (const WeldedMesh::Corner& k : w.corners)
            distinct.insert({k.position.x, k.position.y, k.position.z, k.color.x, k.color.y, k.color.z, k.color.w});
        EXPECT_EQ(distinct.size(), w.corners.size()) << "no corner is kept twice";
    }
}

TEST(WeldedMesh, AnEmptyMeshGivesNothing) {
    const WeldedMesh w = WeldedMesh::From(Mesh{});
    EXPECT_TRUE(w.corners.empty());
    EXPECT_TRUE(w.indices.empty());
}

}  // namespace
}  // namespace gr
