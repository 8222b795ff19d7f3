// Composite meshes built from the primitives: the track, figures and the finish props.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"

namespace gr {
namespace {

// Grid of nu x nv cells on the parallelogram origin + u * [0,1] + v * [0,1].
void CheckerFace(MeshBuilder& b, const glm::vec3& origin, const glm::vec3& u, const glm::vec3& v, int nu, int nv,
                 const glm::vec4& a, const glm::vec4& c, const glm::vec3& outward) {
    glm::vec3 du = u / float(nu);
    glm::vec3 dv = v / float(nv);
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            glm::vec3 p = origin + du * float(i) + dv * float(j);
            b.Quad(p, p + du, p + du + dv, p + dv, (i + j) % 2 == 0 ? a : c, outward);
        }
    }
}

// Checkered slab: the two large faces (normal +-n) carry the pattern, the rim is plain.
void CheckerSlab(MeshBuilder& b, const glm::vec3& lo, const glm::vec3& hi, int normalAxis, int nu, int nv,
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
        CheckerFace(b, origin, u, v, nu, nv, a, c, outward);
    }
    glm::vec4 rim[6] = {a, a, a, a, a, a};
    MeshBuilder edges;
    edges.Box(lo, hi, rim);
    // Keep only the rim faces of the box: drop the two faces along the normal axis.
    const Mesh& e = edges.Get();
    for (std::size_t t = 0; t < e.indices.size(); t += 3) {
        const glm::vec3& n = e.normals[e.indices[t]];
        if (std::fabs(n[normalAxis]) > 0.5f) continue;
        b.Triangle(e.positions[e.indices[t]], e.positions[e.indices[t + 1]], e.positions[e.indices[t + 2]], a, n);
    }
}

Mesh Placed(const Mesh& m, const glm::vec3& offset) {
    Mesh out;
    out.Append(m, glm::translate(glm::mat4(1.0f), offset));
    return out;
}

}  // namespace

Mesh MeshFactory::Extrusion(const std::vector<glm::vec2>& profile, float z0, float z1, float bottomY,
                            const ExtrusionStyle& style) {
    if (profile.size() < 2) {
        Log::Warning("MeshFactory::Extrusion: profile needs at least two points, got {}", profile.size());
        return {};
    }
    if (z0 > z1) std::swap(z0, z1);
    MeshBuilder b;
    auto bandBottom = [&](const glm::vec2& p) { return std::max(p.y - style.bandDepth, bottomY); };
    // Wall below one profile point between heights yTop and yBottom at both ends of z.
    auto wall = [&](const glm::vec2& p, const glm::vec2& q) {
        for (float z : {z0, z1}) {
            glm::vec3 outward(0, 0, z == z0 ? -1.0f : 1.0f);
            float pb = bandBottom(p);
            float qb = bandBottom(q);
            if (style.bandDepth > 0.0f) {
                b.Quad({p.x, p.y, z}, {q.x, q.y, z}, {q.x, qb, z}, {p.x, pb, z}, style.band, outward);
            }
            b.Quad({p.x, pb, z}, {q.x, qb, z}, {q.x, bottomY, z}, {p.x, bottomY, z}, style.side, outward);
        }
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2& p = profile[i];
        const glm::vec2& q = profile[i + 1];
        glm::vec2 d = q - p;
        glm::vec3 up(-d.y, d.x, 0.0f);  // left of the direction of travel: above for +x
        b.Quad({p.x, p.y, z0}, {q.x, q.y, z0}, {q.x, q.y, z1}, {p.x, p.y, z1}, style.top, up);
        wall(p, q);
    }
    auto endCap = [&](const glm::vec2& p, const glm::vec3& outward) {
        float pb = bandBottom(p);
        if (style.bandDepth > 0.0f) {
            b.Quad({p.x, p.y, z0}, {p.x, p.y, z1}, {p.x, pb, z1}, {p.x, pb, z0}, style.band, outward);
        }
        b.Quad({p.x, pb, z0}, {p.x, pb, z1}, {p.x, bottomY, z1}, {p.x, bottomY, z0}, style.side, outward);
    };
    glm::vec2 firstDir = profile[1] - profile[0];
    glm::vec2 lastDir = profile.back() - profile[profile.size() - 2];
    endCap(profile.front(), glm::vec3(-firstDir.x, 0.0f, 0.0f));
    endCap(profile.back(), glm::vec3(lastDir.x, 0.0f, 0.0f));
    float x0 = profile.front().x;
    float x1 = profile.back().x;
    b.Quad({x0, bottomY, z0}, {x1, bottomY, z0}, {x1, bottomY, z1}, {x0, bottomY, z1}, style.side, {0, -1, 0});
    return b.Take();
}

std::vector<FigurePart> MeshFactory::FigureParts(float height, const FigureStyle& style) {
    const float u = height / 1.81f;
    auto box = [&](const char* name, glm::vec3 size, glm::vec3 offset, const glm::vec4& color) {
        glm::vec3 s = size * u;
        return FigurePart{name, BeveledBox(s, 0.04f * u, color), offset * u, s};
    };
    std::vector<FigurePart> parts;
    parts.push_back(box("LegL", {0.22f, 0.8f, 0.24f}, {-0.13f, 0.4f, 0.0f}, style.trousers));
    parts.push_back(box("LegR", {0.22f, 0.8f, 0.24f}, {0.13f, 0.4f, 0.0f}, style.trousers));
    parts.push_back(box("Torso", {0.56f, 0.62f, 0.32f}, {0.0f, 1.11f, 0.0f}, style.shirt));
    parts.push_back(box("ArmL", {0.16f, 0.6f, 0.18f}, {-0.37f, 1.12f, 0.0f}, style.shirt));
    parts.push_back(box("ArmR", {0.16f, 0.6f, 0.18f}, {0.37f, 1.12f, 0.0f}, style.shirt));
    // Hands in skin colour at the end of each arm, part of the arm's rigid piece.
    for (int arm : {3, 4}) {
        parts[std::size_t(arm)].mesh.Append(Placed(BeveledBox(glm::vec3(0.15f, 0.12f, 0.17f) * u, 0.03f * u, style.skin),
                                     glm::vec3(0.0f, -0.33f * u, 0.0f)));
    }
    float r = 0.19f * u;
    Mesh head = Sphere(r, 1, style.skin);
    const glm::vec4 eye = palette::UiOutline;
    for (float side : {-1.0f, 1.0f}) {
        head.Append(Placed(Box(glm::vec3(0.05f, 0.07f, 0.04f) * u, eye), glm::vec3(side * 0.07f * u, 0.03f * u, -r * 0.93f)));
    }
    parts.push_back(FigurePart{"Head", std::move(head), glm::vec3(0.0f, 1.62f * u, 0.0f), glm::vec3(2.0f * r)});
    return parts;
}

Mesh MeshFactory::Figure(float height, const FigureStyle& style) {
    Mesh out;
    for (const FigurePart& part : FigureParts(height, style)) {
        out.Append(part.mesh, glm::translate(glm::mat4(1.0f), part.offset));
    }
    return out;
}

Mesh MeshFactory::FinishArch(float width, float height, const glm::vec4& post, const glm::vec4& checkA,
                             const glm::vec4& checkB) {
    const float postSize = std::max(0.1f, width * 0.06f);
    const float bannerHeight = height * 0.22f;
    const float bannerDepth = postSize * 0.6f;
    Mesh out;
    for (float side : {-1.0f, 1.0f}) {
        out.Append(Placed(BeveledBox({postSize, height, postSize}, postSize * 0.15f, post),
                          glm::vec3(0.0f, height * 0.5f, side * width * 0.5f)));
    }
    int rows = 2;
    int cols = std::max(2, int(std::round(width / (bannerHeight / float(rows)))));
    MeshBuilder b;
    glm::vec3 lo(-bannerDepth * 0.5f, height - bannerHeight, -width * 0.5f);
    glm::vec3 hi(bannerDepth * 0.5f, height, width * 0.5f);
    CheckerSlab(b, lo, hi, 0, cols, rows, checkA, checkB);
    out.Append(b.Get());
    return out;
}

Mesh MeshFactory::Flag(float poleHeight, const glm::vec2& clothSize, const glm::vec4& pole, const glm::vec4& checkA,
                       const glm::vec4& checkB) {
    const float poleWidth = std::max(0.04f, poleHeight * 0.03f);
    Mesh out = Placed(BeveledBox({poleWidth, poleHeight, poleWidth}, poleWidth * 0.2f, pole),
                      glm::vec3(0.0f, poleHeight * 0.5f, 0.0f));
    MeshBuilder b;
    glm::vec3 lo(poleWidth * 0.5f, poleHeight - clothSize.y, -poleWidth * 0.2f);
    glm::vec3 hi(poleWidth * 0.5f + clothSize.x, poleHeight, poleWidth * 0.2f);
    CheckerSlab(b, lo, hi, 2, 4, 3, checkA, checkB);
    out.Append(b.Get());
    return out;
}

}  // namespace gr
