/*
 * Turns simple solids into unshared triangles by passing the shapes down to Quad and from there to
 * Triangle, the one place that writes to the mesh. Callers supply corner positions and a rough
 * outward direction; Triangle computes the exact normal and settles the winding. Calls accumulate
 * in one mesh, so a shape can be assembled from several of them before the result is taken.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace gr {
namespace {

glm::vec3 Ring(float radius, float angle, float z) {
    return glm::vec3(std::cos(angle) * radius, std::sin(angle) * radius, z);
}

// Passing i == segments gives a full turn, so the last segment ends where the first began.
float SegmentAngle(int i, int segments) { return glm::two_pi<float>() * float(i) / float(segments); }

// Unit direction through the middle of segment i. With 4 segments, segment 0 spans 0 to 90 degrees
// and this points at 45.
glm::vec3 Radial(int i, int segments) {
    float a = (SegmentAngle(i, segments) + SegmentAngle(i + 1, segments)) * 0.5f;
    return glm::vec3(std::cos(a), std::sin(a), 0.0f);
}

// Grid of nu x nv cells on the parallelogram origin + u * [0,1] + v * [0,1].
void CheckerFace(MeshBuilder& b, const glm::vec3& origin, const glm::vec3& u, const glm::vec3& v, int nu, int nv,
                 const glm::vec4& a, const glm::vec4& c, const glm::vec3& outward) {
    glm::vec3 du = u / float(nu);
    glm::vec3 dv = v / float(nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            glm::vec3 p = origin + du * float(i) + dv * float(j);
            // Neighbouring cells differ by one in i + j, so the parity alternates the colours
            // along both directions, starting with a at the origin corner.
            b.Quad(p, p + du, p + du + dv, p + dv, (i + j) % 2 == 0 ? a : c, outward);
        }
    }
}

}  // namespace

void MeshBuilder::Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color,
                           const glm::vec3& outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // The length is twice the triangle's area. The test must come before the division, which would
    // otherwise produce invalid normals for coincident or collinear corners.
    if (len < 1e-12f) return;  // degenerate faces only cost fill and break normals
    n /= len;
    glm::vec3 p1 = b;
    glm::vec3 p2 = c;
    // Only the sign of the dot product matters, so outward need not be unit length or exactly
    // perpendicular. Swapping two corners reverses the cross product, hence the negated normal.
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
    // Both halves share the diagonal a-c and are oriented separately, so a bent quad shows two
    // normals. If two neighbouring corners coincide, one half is dropped and the other still
    // draws, which lets a quad shrink to a triangle.
    Triangle(a, b, c, color, outward);
    Triangle(a, c, d, color, outward);
}

void MeshBuilder::Box(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4 (&faceColors)[6]) {
    glm::vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose hi over lo on x, y and z: corner 5 (binary 101) is
        // (hi.x, lo.y, hi.z).
        corners[i] = glm::vec3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    }
    const auto& k = corners;
    // Successive corners differ in a single bit, which walks around the face's edge as Quad
    // requires. An order such as 1, 3, 5, 7 would cross over itself.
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
        // The direction from the solid's centre to the face's centre points outward only because
        // the hull is convex; a dented shape could have faces turned inward.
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

void MeshBuilder::RingBand(int segments, float r0, float z0, float r1, float z1, const glm::vec4& color) {
    for (int i = 0; i < segments; ++i) {
        float a0 = SegmentAngle(i, segments);
        float a1 = SegmentAngle(i + 1, segments);
        // The band's midpoint, measured from the origin, serves as its outward direction. For a
        // cylinder from -z to z the heights cancel and it is purely radial.
        glm::vec3 mid = Radial(i, segments) * ((r0 + r1) * 0.5f) + glm::vec3(0, 0, (z0 + z1) * 0.5f);
        Quad(Ring(r0, a0, z0), Ring(r0, a1, z0), Ring(r1, a1, z1), Ring(r1, a0, z1), color, mid);
    }
}

void MeshBuilder::Disc(int segments, float radius, float z, float outwardZ, const std::function<glm::vec4(int)>& colorOf) {
    glm::vec3 center(0.0f, 0.0f, z);
    for (int i = 0; i < segments; ++i) {
        Triangle(center, Ring(radius, SegmentAngle(i, segments), z), Ring(radius, SegmentAngle(i + 1, segments), z),
                 colorOf(i), glm::vec3(0.0f, 0.0f, outwardZ));
    }
}

void MeshBuilder::CheckerSlab(const glm::vec3& lo, const glm::vec3& hi, int normalAxis, int nu, int nv,
                              const glm::vec4& a, const glm::vec4& c) {
    int ua = (normalAxis + 1) % 3;
    int va = (normalAxis + 2) % 3;
    // Keep the long side of the cloth on the u direction the caller counted cells along.
    if (hi[va] - lo[va] > hi[ua] - lo[ua]) std::swap(ua, va);
    glm::vec3 u(0.0f);
    glm::vec3 v(0.0f);
    u[ua] = hi[ua] - lo[ua];
    v[va] = hi[va] - lo[va];
    for (float side : {0.0f, 1.0f}) {
        glm::vec3 origin = lo;
        origin[normalAxis] = side > 0.5f ? hi[normalAxis] : lo[normalAxis];
        glm::vec3 outward(0.0f);
        outward[normalAxis] = side > 0.5f ? 1.0f : -1.0f;
        CheckerFace(*this, origin, u, v, nu, nv, a, c, outward);
    }
    glm::vec4 rim[6] = {a, a, a, a, a, a};
    MeshBuilder edges;
    edges.Box(lo, hi, rim);
    // Keep only the rim faces of the box: drop the two faces along the normal axis.
    const Mesh& e = edges.Get();
    // The box is built in a separate builder so its faces can be filtered, and so that the
    // references passed to Triangle are not into the arrays it is growing.
    for (std::size_t t = 0; t < e.indices.size(); t += 3) {
        const glm::vec3& n = e.normals[e.indices[t]];
        // Box normals are axis-aligned, so this component is about 1 or -1 on the two chequered
        // faces and 0 on the rim.
        if (std::fabs(n[normalAxis]) > 0.5f) continue;
        Triangle(e.positions[e.indices[t]], e.positions[e.indices[t + 1]], e.positions[e.indices[t + 2]], a, n);
    }
}

}  // namespace gr
