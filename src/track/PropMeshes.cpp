/*
 * Builds the meshes of track props by joining engine primitives, with each placement baked into
 * the vertices. FigureParts is the single source of the figure's proportions: it returns separate
 * pieces with their offsets, and Figure merges those same pieces into one mesh. Rock gets its
 * shape from a seeded number sequence, while the coin, arch and flag follow from their dimensions
 * alone.
 */
#include "track/PropMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"

namespace gr {
namespace {

Mesh Placed(const Mesh& m, const glm::vec3& offset) {
    Mesh out;
    out.Append(m, glm::translate(glm::mat4(1.0f), offset));
    return out;
}

}  // namespace

Mesh PropMeshes::Rock(float radius, float roughness, std::uint32_t seed, const glm::vec4& color) {
    // The added constant keeps seed 0 from starting the xorshift below at zero, a state it could
    // never leave. Unsigned arithmetic simply wraps.
    std::uint32_t state = seed * 2654435761u + 0x9E3779B9u;
    // Corners are asked in order, so the same seed always makes the same rock.
    auto radiusOf = [&](std::size_t) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        float unit = float(state & 0xFFFF) / 65535.0f;  // 0..1
        // Maps 0..1 to -1..1 around the base radius: radius 2 with roughness 0.25 gives corners
        // between 1.5 and 2.5.
        return radius * (1.0f + roughness * (unit * 2.0f - 1.0f));
    };
    return MeshFactory::DisplacedSphere(1, radiusOf, color);
}

Mesh PropMeshes::Coin(float radius, float thickness, const glm::vec4& face, const glm::vec4& rim) {
    // A coin is a few dozen pixels across in the drive view: twelve sides still read as round.
    const int segments = 12;
    float z = thickness * 0.5f;
    float inner = radius * 0.72f;
    MeshBuilder b;
    b.RingBand(segments, radius, -z, radius, z, rim);
    for (float side : {-1.0f, 1.0f}) {
        // Both circles lie at the same z, which makes this band a flat ring in the rim colour. The
        // disc fills the 72 percent of the radius left inside it.
        b.RingBand(segments, radius, side * z, inner, side * z, rim);
        b.Disc(segments, inner, side * z, side, [&](int) { return face; });
    }
    return b.Take();
}

std::vector<FigurePart> PropMeshes::FigureParts(float height, const FigureStyle& style) {
    // The sizes below are written for a figure 1.81 high and scaled by u. The head centre at 1.62
    // plus its radius of 0.19 gives that height.
    const float u = height / 1.81f;
    auto box = [&](const char* name, glm::vec3 size, glm::vec3 offset, const glm::vec4& color) {
        glm::vec3 s = size * u;
        return FigurePart{name, MeshFactory::BeveledBox(s, 0.04f * u, color), offset * u, s};
    };
    std::vector<FigurePart> parts;
    // Offsets are box centres: a leg 0.8 high centred at 0.4 stands on the ground, and the torso,
    // 0.62 high at 1.11, starts at 0.8 where the legs end.
    parts.push_back(box("LegL", {0.22f, 0.8f, 0.24f}, {-0.13f, 0.4f, 0.0f}, style.trousers));
    parts.push_back(box("LegR", {0.22f, 0.8f, 0.24f}, {0.13f, 0.4f, 0.0f}, style.trousers));
    parts.push_back(box("Torso", {0.56f, 0.62f, 0.32f}, {0.0f, 1.11f, 0.0f}, style.shirt));
    parts.push_back(box("ArmL", {0.16f, 0.6f, 0.18f}, {-0.37f, 1.12f, 0.0f}, style.shirt));
    parts.push_back(box("ArmR", {0.16f, 0.6f, 0.18f}, {0.37f, 1.12f, 0.0f}, style.shirt));
    // Hands in skin colour at the end of each arm, part of the arm's rigid piece.
    for (int arm : {3, 4}) {
        // The indices 3 and 4 rely on the push order above, so a part inserted before the arms
        // shifts them. The hand overlaps the arm's lower end by 0.03 u, and the part's size stays
        // that of the bare arm box.
        parts[std::size_t(arm)].mesh.Append(Placed(MeshFactory::BeveledBox(glm::vec3(0.15f, 0.12f, 0.17f) * u, 0.03f * u, style.skin),
                                     glm::vec3(0.0f, -0.33f * u, 0.0f)));
    }
    float r = 0.19f * u;
    Mesh head = MeshFactory::Sphere(r, 1, style.skin);
    const glm::vec4 eye = palette::UiOutline;
    for (float side : {-1.0f, 1.0f}) {
        // The eyes go on the -z side, the way the figure faces. Their fronts reach about 0.197 u,
        // just beyond the head radius of 0.19 u, so they are not buried in the sphere.
        head.Append(Placed(MeshFactory::Box(glm::vec3(0.05f, 0.07f, 0.04f) * u, eye), glm::vec3(side * 0.07f * u, 0.03f * u, -r * 0.93f)));
    }
    parts.push_back(FigurePart{"Head", std::move(head), glm::vec3(0.0f, 1.62f * u, 0.0f), glm::vec3(2.0f * r)});
    return parts;
}

Mesh PropMeshes::Figure(float height, const FigureStyle& style) {
    Mesh out;
    for (const FigurePart& part : FigureParts(height, style)) {
        out.Append(part.mesh, glm::translate(glm::mat4(1.0f), part.offset));
    }
    return out;
}

Mesh PropMeshes::FinishArch(float width, float height, const glm::vec4& post, const glm::vec4& checkA,
                             const glm::vec4& checkB) {
    // The floor of 0.1 takes over for arches narrower than about 1.67.
    const float postSize = std::max(0.1f, width * 0.06f);
    const float bannerHeight = height * 0.22f;
    const float bannerDepth = postSize * 0.6f;
    Mesh out;
    for (float side : {-1.0f, 1.0f}) {
        out.Append(Placed(MeshFactory::BeveledBox({postSize, height, postSize}, postSize * 0.15f, post),
                          glm::vec3(0.0f, height * 0.5f, side * width * 0.5f)));
    }
    int rows = 2;
    // Picks the column count that makes the checks nearly square. For width 6 and height 5 the
    // banner is 1.1 high, a check 0.55, and 6 / 0.55 rounds to 11 columns.
    int cols = std::max(2, int(std::round(width / (bannerHeight / float(rows)))));
    MeshBuilder b;
    // The banner runs from post centre to post centre, so its ends are sunk in the posts, and its
    // top is level with theirs.
    glm::vec3 lo(-bannerDepth * 0.5f, height - bannerHeight, -width * 0.5f);
    glm::vec3 hi(bannerDepth * 0.5f, height, width * 0.5f);
    b.CheckerSlab(lo, hi, 0, cols, rows, checkA, checkB);
    out.Append(b.Get());
    return out;
}

Mesh PropMeshes::Flag(float poleHeight, const glm::vec2& clothSize, const glm::vec4& pole, const glm::vec4& checkA,
                       const glm::vec4& checkB) {
    const float poleWidth = std::max(0.04f, poleHeight * 0.03f);
    Mesh out = Placed(MeshFactory::BeveledBox({poleWidth, poleHeight, poleWidth}, poleWidth * 0.2f, pole),
                      glm::vec3(0.0f, poleHeight * 0.5f, 0.0f));
    MeshBuilder b;
    // The cloth starts at the pole's +x side and ends level with its top. A pole 2 high is 0.06
    // wide, so the cloth begins at x = 0.03.
    glm::vec3 lo(poleWidth * 0.5f, poleHeight - clothSize.y, -poleWidth * 0.2f);
    glm::vec3 hi(poleWidth * 0.5f + clothSize.x, poleHeight, poleWidth * 0.2f);
    b.CheckerSlab(lo, hi, 2, 4, 3, checkA, checkB);
    out.Append(b.Get());
    return out;
}

}  // namespace gr
