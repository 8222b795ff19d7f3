#include "engine/render/MeshBuilder.h"

#include <glm/geometric.hpp>

namespace gr {

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color,
                           const glm::vec3& outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (len < 1e-12f) return;  // degenerate faces only cost fill and break normals
    n /= len;
    glm::vec3 p1 = b;
    glm::vec3 p2 = c;
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(p1, p2);
        n = -n;
    }
    auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const glm::vec3& p : {a, p1, p2}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.colors.push_back(color);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec4& color, const glm::vec3& outward) {
    Triangle(a, b, c, color, outward);
    Triangle(a, c, d, color, outward);
}

void MeshBuilder::Box(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4 (&faceColors)[6]) {
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        corners[i] = glm::vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    }
    const auto& k = corners;
    Quad(k[1], k[3], k[7], k[5], faceColors[0], {1, 0, 0});
    Quad(k[0], k[2], k[6], k[4], faceColors[1], {-1, 0, 0});
    Quad(k[2], k[3], k[7], k[6], faceColors[2], {0, 1, 0});
    Quad(k[0], k[1], k[5], k[4], faceColors[3], {0, -1, 0});
    Quad(k[4], k[5], k[7], k[6], faceColors[4], {0, 0, 1});
    Quad(k[0], k[1], k[3], k[2], faceColors[5], {0, 0, -1});
}

void MeshBuilder::Box(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color) {
    const glm::vec4 colors[6] = {color, color, color, color, color, color};
    Box(lo, hi, colors);
}

void MeshBuilder::Hexahedron(const glm::vec3 (&k)[8], const glm::vec4& color) {
    glm::vec3 center(0.0f);
    for (const glm::vec3& p : k) center += p * 0.125f;
    auto quad = [&](int a, int b, int c, int d) {
        glm::vec3 faceCenter = (k[a] + k[b] + k[c] + k[d]) * 0.25f;
        Quad(k[a], k[b], k[c], k[d], color, faceCenter - center);
    };
    quad(1, 3, 7, 5);
    quad(0, 2, 6, 4);
    quad(2, 3, 7, 6);
    quad(0, 1, 5, 4);
    quad(4, 5, 7, 6);
    quad(0, 1, 3, 2);
}

}  // namespace gr
