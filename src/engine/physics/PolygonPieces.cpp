#include "engine/physics/PolygonPieces.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace gr {
namespace {

// Above this many corners ear clipping (cubic at worst) costs too much at load: the hull is used.
constexpr size_t kMaxOutline = 1000;

float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Tolerances scale with the outline so that centimetre props and 100 m ground cut alike.
struct Tolerance {
    float length;
    float area;
};

Tolerance ToleranceOf(const std::vector<glm::vec2>& points) {
    glm::vec2 lo(points[0]), hi(points[0]);
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // Floors in metres: nothing below a tenth of a millimetre is worth colliding with.
    return {std::max(extent * 1e-5f, 1e-6f), std::max(extent * extent * 1e-9f, 1e-8f)};
}

std::vector<glm::vec2> Cleaned(const std::vector<glm::vec2>& outline) {
    std::vector<glm::vec2> pts;
    for (const glm::vec2& p : outline)
        if (std::isfinite(p.x) && std::isfinite(p.y)) pts.push_back(p);
    if (pts.size() < 3) return pts;
    const Tolerance tol = ToleranceOf(pts);
    std::vector<glm::vec2> out;
    for (const glm::vec2& p : pts)
        if (out.empty() || glm::distance(out.back(), p) > tol.length) out.push_back(p);
    while (out.size() > 1 && glm::distance(out.front(), out.back()) <= tol.length) out.pop_back();
    // Drop corners that lie on the straight edge between their neighbours. A spike that doubles
    // back stays: the outline then touches itself and collides as its hull.
    bool changed = true;
    while (changed && out.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            const glm::vec2& a = out[(i + out.size() - 1) % out.size()];
            const glm::vec2& b = out[(i + 1) % out.size()];
            if (std::abs(Cross(a, out[i], b)) <= tol.area && glm::dot(a - out[i], b - out[i]) < 0.0f) {
                out.erase(out.begin() + long(i));
                changed = true;
            }
        }
    }
    return out;
}

bool SegmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
    const float d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const glm::vec2& p, const glm::vec2& q, const glm::vec2& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
           (d4 == 0 && onSegment(a, b, d));
}

bool IsSimple(const std::vector<glm::vec2>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a corner
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return false;
        }
    }
    return true;
}

bool InTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Triangles of a simple counter-clockwise polygon as corner indices; false if no ear was found
// (only when rounding makes the outline look crossed).
bool EarClip(const std::vector<glm::vec2>& p, std::vector<std::vector<size_t>>& triangles) {
    std::vector<size_t> ring(p.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = i;
    while (ring.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < ring.size(); ++k) {
            const size_t ia = ring[(k + ring.size() - 1) % ring.size()], ib = ring[k], ic = ring[(k + 1) % ring.size()];
            if (Cross(p[ia], p[ib], p[ic]) <= 0) continue;  // reflex corner
            bool empty = true;
            for (size_t m : ring) {
                if (m == ia || m == ib || m == ic) continue;
                if (InTriangle(p[m], p[ia], p[ib], p[ic])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.push_back({ia, ib, ic});
            ring.erase(ring.begin() + long(k));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    triangles.push_back({ring[0], ring[1], ring[2]});
    return true;
}

bool ConvexRing(const std::vector<size_t>& ring, const std::vector<glm::vec2>& p) {
    for (size_t k = 0; k < ring.size(); ++k) {
        const glm::vec2& a = p[ring[(k + ring.size() - 1) % ring.size()]];
        if (Cross(a, p[ring[k]], p[ring[(k + 1) % ring.size()]]) < 0) return false;
    }
    return true;
}

// Joins two counter-clockwise pieces along their shared edge (u, v) if the union stays convex.
bool TryMerge(std::vector<size_t>& a, const std::vector<size_t>& b, const std::vector<glm::vec2>& p) {
    for (size_t i = 0; i < a.size(); ++i) {
        const size_t u = a[i], v = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
            // a runs ... u, v ...; b runs ... v, u ...: splice b's corners after u, from u onwards.
            std::vector<size_t> merged;
            for (size_t k = 0; k <= i; ++k) merged.push_back(a[k]);
            for (size_t k = 2; k < b.size(); ++k) merged.push_back(b[(j + k) % b.size()]);
            for (size_t k = i + 1; k < a.size(); ++k) merged.push_back(a[k]);
            if (!ConvexRing(merged, p)) return false;
            a = std::move(merged);
            return true;
        }
    }
    return false;
}

}  // namespace

float SignedArea(const std::vector<glm::vec2>& polygon) {
    float twice = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % polygon.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return 0.5f * twice;
}

std::vector<glm::vec2> ConvexHull2D(std::vector<glm::vec2> pts) {
    pts.erase(std::remove_if(pts.begin(), pts.end(), [](const glm::vec2& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); }),
              pts.end());
    std::sort(pts.begin(), pts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3) return {};
    // Monotone chain.
    std::vector<glm::vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    if (hull.size() < 3 || std::abs(SignedArea(hull)) <= ToleranceOf(hull).area) return {};
    return hull;
}

PolygonPieces CutPolygon(const std::vector<glm::vec2>& outline) {
    PolygonPieces out;
    std::vector<glm::vec2> p = Cleaned(outline);
    auto hull = [&] {
        std::vector<glm::vec2> h = ConvexHull2D(outline);
        if (h.empty()) return;
        out.fill = PolygonFill::Hull;
        out.pieces.push_back(std::move(h));
    };
    if (p.size() < 3) {
        hull();  // what is left after cleaning may still span an area (a spike that doubled back)
        return out;
    }
    if (p.size() > kMaxOutline || !IsSimple(p)) {
        hull();
        return out;
    }
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    std::vector<std::vector<size_t>> rings;
    if (!EarClip(p, rings)) {
        hull();
        return out;
    }
    // Merge neighbouring triangles while the result stays convex: fewer pieces, fewer seams.
    for (size_t i = 0; i < rings.size(); ++i) {
        for (size_t j = i + 1; j < rings.size(); ++j) {
            if (!TryMerge(rings[i], rings[j], p)) continue;
            rings.erase(rings.begin() + long(j));
            j = i;  // the grown piece may now meet earlier ones
        }
    }
    out.fill = PolygonFill::Outline;
    for (const auto& ring : rings) {
        std::vector<glm::vec2> piece;
        for (size_t i : ring) piece.push_back(p[i]);
        out.pieces.push_back(std::move(piece));
    }
    return out;
}

}  // namespace gr
