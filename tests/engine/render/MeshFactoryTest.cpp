#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/render/MeshFactory.h"

namespace gr {
namespace {

using Key = std::tuple<long, long, long>;

Key Quantise(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// Every directed edge of a closed, consistently wound surface appears exactly once, and its
// reverse appears exactly once too.
bool IsClosedAndConsistent(const Mesh& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            Key a = Quantise(m.positions[m.indices[t + std::size_t(k)]]);
            Key b = Quantise(m.positions[m.indices[t + std::size_t((k + 1) % 3)]]);
            ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
    }
    return true;
}

struct Shape {
    std::string name;
    std::function<Mesh()> make;
    bool closed;
    bool starShaped;  // every face looks away from the centre of the bounds
};

std::vector<Shape> Shapes() {
    return {
        {"box", [] { return MeshFactory::Box({2, 1, 0.5f}, palette::Wood); }, true, true},
        {"beveled box", [] { return MeshFactory::BeveledBox({1, 1, 1}, 0.1f, palette::Wood); }, true, true},
        {"cylinder", [] { return MeshFactory::Cylinder(0.5f, 0.3f, 12, palette::Tire, palette::Hub); }, true, true},
        {"wheel", [] { return MeshFactory::Wheel(0.5f, 0.3f, 16); }, true, true},
        {"sphere", [] { return MeshFactory::Sphere(1.0f, 1, palette::Rock); }, true, true},
        {"rock", [] { return MeshFactory::Rock(1.0f, 0.2f, 7); }, true, true},
        {"coin", [] { return MeshFactory::Coin(0.4f, 0.08f); }, true, true},
        {"track", [] { return MeshFactory::Extrusion({{0, 0}, {4, 0}, {6, 1}, {9, 1}}, -2, 2, -3); }, false, false},
        {"propeller", [] { return MeshFactory::Propeller(3, 0.6f, 0.1f); }, false, false},
        {"figure", [] { return MeshFactory::Figure(1.8f); }, false, false},
        {"arch", [] { return MeshFactory::FinishArch(6, 4); }, false, false},
        {"flag", [] { return MeshFactory::Flag(2, {1, 0.6f}); }, false, false},
    };
}

TEST(MeshFactory, ShapesAreFlatShadedAndWoundOutwards) {
    for (const Shape& s : Shapes()) {
        SCOPED_TRACE(s.name);
        Mesh m = s.make();
        ASSERT_TRUE(m.IsValid());
        ASSERT_FALSE(m.Empty());
        // Flat shading: each triangle owns its vertices.
        EXPECT_EQ(m.VertexCount(), m.indices.size());
        glm::vec3 centre = m.ComputeBounds().Center();
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3& a = m.positions[m.indices[t]];
            const glm::vec3& b = m.positions[m.indices[t + 1]];
            const glm::vec3& c = m.positions[m.indices[t + 2]];
            glm::vec3 n = m.normals[m.indices[t]];
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
            // The winding agrees with the stored normal: cross(b - a, c - a) points the same way.
            ASSERT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), n), 0.99f) << "triangle " << t / 3;
            if (s.starShaped) {
                ASSERT_GT(glm::dot((a + b + c) / 3.0f - centre, n), 0.0f) << "triangle " << t / 3;
            }
        }
        if (s.closed) {
            EXPECT_TRUE(IsClosedAndConsistent(m));
        }
    }
}

TEST(MeshFactory, BoxHasTheRequestedSizeAroundTheOrigin) {
    Bounds b = MeshFactory::Box({2, 1, 0.5f}, palette::Wood).ComputeBounds();
    EXPECT_EQ(b.Size(), glm::vec3(2, 1, 0.5f));
    EXPECT_EQ(b.Center(), glm::vec3(0.0f));
    Bounds bevel = MeshFactory::BeveledBox({1, 2, 3}, 5.0f, palette::Wood).ComputeBounds();
    EXPECT_EQ(bevel.Size(), glm::vec3(1, 2, 3));  // an oversized bevel is clamped, not inverted
}

TEST(MeshFactory, WheelHubShowsTwoColoursSoSpinIsVisible) {
    Mesh wheel = MeshFactory::Wheel(0.5f, 0.3f, 16, palette::Tire, palette::Hub, palette::HubDark);
    std::set<std::tuple<float, float, float>> capColours;
    for (std::size_t i = 0; i < wheel.VertexCount(); ++i) {
        if (wheel.normals[i].z > 0.99f && wheel.positions[i].z > 0.151f) {  // the hub cap stands proud
            capColours.insert({wheel.colors[i].x, wheel.colors[i].y, wheel.colors[i].z});
        }
    }
    EXPECT_EQ(capColours.size(), 2u);
    // The axle is z: the wheel is round in x and y.
    glm::vec3 size = wheel.ComputeBounds().Size();
    EXPECT_NEAR(size.x, 1.0f, 1e-3f);
    EXPECT_NEAR(size.y, 1.0f, 1e-3f);
    EXPECT_LT(size.z, 0.5f);
}

TEST(MeshFactory, ExtrusionFollowsTheProfileAcrossZ) {
    std::vector<glm::vec2> profile = {{0, 0}, {4, 0}, {6, 1}, {9, 1}};
    Mesh track = MeshFactory::Extrusion(profile, 2, -2, -3);
    Bounds b = track.ComputeBounds();
    EXPECT_EQ(b.min, glm::vec3(0, -3, -2));
    EXPECT_EQ(b.max, glm::vec3(9, 1, 2));
    ExtrusionStyle style;
    int topFaces = 0;
    for (std::size_t i = 0; i < track.VertexCount(); i += 3) {
        if (track.colors[i] != style.top) continue;
        ++topFaces;
        EXPECT_GT(track.normals[i].y, 0.4f);
        // Every surface vertex lies on the profile, at either end of z.
        const glm::vec3& p = track.positions[i];
        EXPECT_TRUE(std::fabs(p.z) == 2.0f);
    }
    EXPECT_EQ(topFaces, 2 * 3);  // three segments, two triangles each
    EXPECT_TRUE(MeshFactory::Extrusion({{0, 0}}, 0, 1, -1).Empty());
}

TEST(MeshFactory, FigurePartsStackFromFeetToHead) {
    std::vector<FigurePart> parts = MeshFactory::FigureParts(1.8f);
    std::map<std::string, FigurePart> byName;
    for (FigurePart& p : parts) byName[p.name] = p;
    ASSERT_EQ(byName.size(), 6u);
    for (const char* name : {"LegL", "LegR", "Torso", "ArmL", "ArmR", "Head"}) ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_LT(byName["LegL"].offset.y, byName["Torso"].offset.y);
    EXPECT_LT(byName["Torso"].offset.y, byName["Head"].offset.y);
    EXPECT_LT(byName["ArmL"].offset.x, 0.0f);
    EXPECT_GT(byName["ArmR"].offset.x, 0.0f);
    Bounds whole = MeshFactory::Figure(1.8f).ComputeBounds();
    EXPECT_NEAR(whole.min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(whole.max.y, 1.8f, 0.05f);
}

TEST(MeshFactory, AppendMovesNormalsAndKeepsWindingUnderMirroring) {
    Mesh box = MeshFactory::Box({1, 1, 1}, palette::Wood);
    Mesh mirrored;
    mirrored.Append(box, glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0), glm::vec4(3, 0, 0, 1)));
    ASSERT_EQ(mirrored.VertexCount(), box.VertexCount());
    for (std::size_t t = 0; t < mirrored.indices.size(); t += 3) {
        const glm::vec3& a = mirrored.positions[mirrored.indices[t]];
        const glm::vec3& b = mirrored.positions[mirrored.indices[t + 1]];
        const glm::vec3& c = mirrored.positions[mirrored.indices[t + 2]];
        glm::vec3 n = mirrored.normals[mirrored.indices[t]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
        EXPECT_GT(glm::dot((a + b + c) / 3.0f - glm::vec3(3, 0, 0), n), 0.0f);
    }
}

}  // namespace
}  // namespace gr
