#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"

namespace gr {

namespace mesh_checks {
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

}  // namespace mesh_checks

// A mesh under test: closed surfaces must have every edge once each way; star-shaped ones have
// every face looking away from the centre of the bounds.
struct ShapeCase {
    std::string name;
    std::function<Mesh()> make;
    bool closed;
    bool starShaped;
};

// Flat shaded (each triangle owns its vertices and has one colour, which the renderer takes from
// one corner), unit normals agreeing with the winding, and the closed and star-shaped properties
// where the case claims them.
inline void ExpectWellFormedShapes(const std::vector<ShapeCase>& shapes) {
    for (const ShapeCase& s : shapes) {
        SCOPED_TRACE(s.name);
        Mesh m = s.make();
        ASSERT_TRUE(m.IsValid());
        ASSERT_FALSE(m.Empty());
        EXPECT_EQ(m.VertexCount(), m.indices.size());
        glm::vec3 centre = m.ComputeBounds().Center();
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3& a = m.positions[m.indices[t]];
            const glm::vec3& b = m.positions[m.indices[t + 1]];
            const glm::vec3& c = m.positions[m.indices[t + 2]];
            glm::vec3 n = m.normals[m.indices[t]];
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
            const glm::vec4& colour = m.colors[m.indices[t]];
            ASSERT_TRUE(m.colors[m.indices[t + 1]] == colour && m.colors[m.indices[t + 2]] == colour) << "triangle " << t / 3;
            ASSERT_GT(glm::dot(glm::normalize(glm::cross(b - a, c - a)), n), 0.99f) << "triangle " << t / 3;
            if (s.starShaped) {
                ASSERT_GT(glm::dot((a + b + c) / 3.0f - centre, n), 0.0f) << "triangle " << t / 3;
            }
        }
        if (s.closed) {
            EXPECT_TRUE(mesh_checks::IsClosedAndConsistent(m));
        }
    }
}

}  // namespace gr
