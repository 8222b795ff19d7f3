/*
 * Turns the profile and its gaps into drawn ground, solid ground and height queries. All three go
 * through Pieces, so they agree on where the ground is missing. Awake builds the mesh first and
 * stops if it is empty; otherwise it tags the object, registers the mesh, fills the collider and
 * sets the kill plane. The registered mesh belongs to this component until OnDestroy releases it.
 * Pieces is worked out anew on each call, so SurfaceHeight pays for a full cut every time.
 */
#include "track/Track.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace gr {
namespace {

glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float x) {
    // A vertical step has no width to divide by; it yields the first point.
    const float t = b.x == a.x ? 0.0f : (x - a.x) / (b.x - a.x);
    return a + (b - a) * t;
}

// The part of the polyline between x0 and x1, with interpolated end points.
std::vector<glm::vec2> Clip(const std::vector<glm::vec2>& line, float x0, float x1) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2& a = line[i];
        const glm::vec2& b = line[i + 1];
        if (b.x <= x0 || a.x >= x1) continue;
        // Only the first stretch kept adds its start, since each later one starts where the
        // previous ended. Cutting (0, 0)-(10, 5) at x0 = 4 starts the piece at (4, 2).
        if (out.empty()) out.push_back(a.x < x0 ? Lerp(a, b, x0) : a);
        out.push_back(b.x > x1 ? Lerp(a, b, x1) : b);
    }
    return out;
}

}  // namespace

std::vector<std::vector<glm::vec2>> Track::Pieces() const {
    std::vector<std::vector<glm::vec2>> pieces;
    if (profile.size() < 2) return pieces;
    // Sorted in a copy, because the walk below needs the gaps from left to right while the field
    // may list them in any order.
    std::vector<glm::vec2> cuts = gaps;
    std::sort(cuts.begin(), cuts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
    float from = profile.front().x;
    // Each gap closes the piece before it and moves the start to its far edge. A profile from 0 to
    // 100 with a gap (30, 40) gives pieces 0..30 and 40..100. Gaps without positive width are
    // skipped.
    for (const glm::vec2& gap : cuts) {
        if (gap.y <= gap.x) continue;
        std::vector<glm::vec2> piece = Clip(profile, from, gap.x);
        if (piece.size() >= 2) pieces.push_back(std::move(piece));
        from = std::max(from, gap.y);
    }
    std::vector<glm::vec2> last = Clip(profile, from, profile.back().x);
    if (last.size() >= 2) pieces.push_back(std::move(last));
    return pieces;
}

std::optional<float> Track::SurfaceHeight(float worldX) const {
    const glm::vec3 origin = GetTransform().Position();
    // Only the object's position is taken into account, so the answer holds for a track that is
    // neither rotated nor scaled.
    const float x = worldX - origin.x;
    for (const auto& piece : Pieces()) {
        // Both ends count as ground: with a gap (30, 40), x = 30 and x = 40 have a height and 35
        // has none. Exactly at a vertical step inside a piece, the stretch before it answers.
        if (x < piece.front().x || x > piece.back().x) continue;
        for (std::size_t i = 0; i + 1 < piece.size(); ++i)
            if (x <= piece[i + 1].x) return Lerp(piece[i], piece[i + 1], x).y + origin.y;
    }
    return std::nullopt;
}

float Track::LowestPoint() const {
    // Points over gaps count too. An empty profile leaves infinity, but Awake returns before
    // asking in that case.
    float lowest = std::numeric_limits<float>::infinity();
    for (const glm::vec2& p : profile) lowest = std::min(lowest, p.y);
    return lowest + GetTransform().Position().y;
}

Mesh Track::BuildMesh() const {
    const ExtrusionStyle style{topColor, bandColor, sideColor};
    Mesh mesh;
    constexpr float kDeepestBackdrop = 200.0f;
    // The land behind lies a little lower and darker, so the track still reads as the way ahead.
    constexpr float kBackdropDrop = 0.3f, kBackdropShade = 0.82f;
    ExtrusionStyle land = style;
    land.top = glm::vec4(glm::vec3(style.top) * kBackdropShade, style.top.w);
    land.wallAtZ0 = false;  // the track's own body stands in front of it
    const float back = 0.5f * width;
    // A negative or non-finite backdrop draws nothing, and a huge one is capped. With width 6 and
    // backdrop 10 the track spans z -3..3 and the land 3..13.
    const float depth = std::isfinite(backdrop) ? std::clamp(backdrop, 0.0f, kDeepestBackdrop) : 0.0f;
    for (const auto& piece : Pieces()) {
        mesh.Append(MeshFactory::Extrusion(piece, -back, back, bottomY, style));
        if (depth <= 0.0f) continue;
        std::vector<glm::vec2> lower = piece;
        for (glm::vec2& p : lower) p.y -= kBackdropDrop;
        mesh.Append(MeshFactory::Extrusion(lower, back, back + depth, bottomY, land));
    }
    return mesh;
}

std::vector<std::vector<glm::vec3>> Track::BuildSolids() const {
    // Ground under a dip below bottomY still gets this much below the surface.
    constexpr float kMinThickness = 1.0f;
    const float z0 = -0.5f * width;
    const float z1 = 0.5f * width;
    std::vector<std::vector<glm::vec3>> solids;
    for (const auto& piece : Pieces()) {
        for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
            const glm::vec2& a = piece[i];
            const glm::vec2& b = piece[i + 1];
            // A vertical step is the side of the stretch after it.
            if (b.x - a.x < 1e-4f) continue;
            // With bottomY -6, a stretch at height 2 goes down to -6, while one dipping to -5.5
            // goes down to -6.5.
            const float bottom = std::min(bottomY, std::min(a.y, b.y) - kMinThickness);
            // One straight top edge, vertical sides and a flat bottom keep each block convex,
            // which the whole profile need not be.
            solids.push_back({{a.x, a.y, z0}, {b.x, b.y, z0}, {b.x, bottom, z0}, {a.x, bottom, z0},
                              {a.x, a.y, z1}, {b.x, b.y, z1}, {b.x, bottom, z1}, {a.x, bottom, z1}});
        }
    }
    return solids;
}

void Track::Awake() {
    const Mesh mesh = BuildMesh();
    // Leaving here means no tag, no collider and no kill plane from this track.
    if (mesh.Empty()) {
        Log::Warning("Track {}: the profile makes no ground", GetObject().Path());
        return;
    }
    Object& object = GetObject();
    object.tag = kGroundTag;
    if (Renderer* renderer = GetScene().Get<Renderer>()) {
        MeshRenderer* look = object.GetComponent<MeshRenderer>();
        if (!look) {
            look = object.AddComponent<MeshRenderer>();
            look->shape.clear();
        }
        mesh_ = renderer->RegisterMesh(mesh, "track");
        look->SetMesh(mesh_);
    }
    Collider* ground = object.GetComponent<Collider>();
    if (!ground) ground = object.AddComponent<Collider>();
    // Solid, not the drawn surface: a thin shell lets fast small parts through.
    ground->SetConvexPieces(BuildSolids());
    // LowestPoint is already in world units: a lowest point of -2 with killDepth 15 puts the plane
    // at -17.
    if (PhysicsSystem* physics = GetScene().Get<PhysicsSystem>()) physics->World().SetKillPlaneY(LowestPoint() - killDepth);
}

void Track::OnDestroy() {
    if (mesh_ == kInvalidMesh) return;
    if (Renderer* renderer = GetScene().Get<Renderer>()) renderer->ReleaseMesh(mesh_);
    // The renderer is cleared only if it still shows this mesh, so one set by other code since
    // then stays.
    if (MeshRenderer* look = GetObject().GetComponent<MeshRenderer>(); look && look->Mesh() == mesh_) look->SetMesh(kInvalidMesh);
    mesh_ = kInvalidMesh;
}

}  // namespace gr
