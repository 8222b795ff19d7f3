/*
 * Turns a 2-D outline into ordinary hull colliders on the same object. Build cuts the points with
 * CutPolygon, extrudes each convex piece along z and remembers it in pieces_, which the other
 * methods walk. Awake and SetPoints both go through Build, which discards the old pieces first.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace gr {

void PolygonCollider2D::Awake() { Build(); }

void PolygonCollider2D::OnDestroy() { ClearPieces(); }

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> outline) {
    points = std::move(outline);
    Build();
}

void PolygonCollider2D::SetEnabled(bool on) {
    // Kept in the field too, so pieces made by a later Build start in the same state.
    enabled = on;
    for (auto& p : pieces_)
        if (p) p->SetEnabled(on);
}

std::vector<Collider*> PolygonCollider2D::Pieces() const {
    std::vector<Collider*> out;
    for (auto& p : pieces_)
        if (p && !p->IsDestroyPending()) out.push_back(p.Get());
    return out;
}

void PolygonCollider2D::ClearPieces() {
    for (auto& p : pieces_) {
        if (!p || p->IsDestroyPending()) continue;
        p->SetEnabled(false);  // out of the world now; the component goes at the end of the frame
        GetScene().Destroy(p.Get());
    }
    pieces_.clear();
}

void PolygonCollider2D::Build() {
    // Clearing comes before the cut, so an outline without area also leaves no old pieces behind.
    ClearPieces();
    const PolygonPieces cut = CutPolygon(points);
    fill_ = cut.fill;
    if (cut.fill == PolygonFill::None) {
        Log::Warning("polygon collider on {}: {} points span no area; it collides with nothing", GetObject().Path(),
                     points.size());
        return;
    }
    if (cut.fill == PolygonFill::Hull)
        Log::Info("polygon collider on {}: the outline crosses itself; it collides as its convex hull", GetObject().Path());
    // A depth of 3 gives z from -1.5 to 1.5; zero, negative or non-finite depths count as 1.
    const float half = 0.5f * (std::isfinite(depth) && depth > 0.0f ? depth : 1.0f);
    for (const std::vector<glm::vec2>& piece : cut.pieces) {
        // Fields first: adding the component wakes it, and waking makes its shape.
        auto made = std::make_unique<Collider>();
        Collider* c = made.get();
        c->shape = "hull";
        c->isTrigger = isTrigger;
        c->friction = friction;
        c->enabled = enabled;
        // Each corner becomes two points, so a triangle yields a six-point prism.
        for (const glm::vec2& p : piece) {
            c->points.push_back({p.x, p.y, -half});
            c->points.push_back({p.x, p.y, half});
        }
        GetObject().AddComponent(std::move(made));
        pieces_.emplace_back(c);
    }
}

}  // namespace gr
