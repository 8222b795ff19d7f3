#pragma once
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace gr {

// How an outline was turned into convex pieces.
enum class PolygonFill {
    Outline,  // a simple polygon (concave allowed): its true shape, cut into convex pieces
    Hull,     // self-crossing, too many points, or not cut cleanly: the convex hull of all points
    None,     // fewer than three distinct points, or all on one line: no shape at all
};

struct PolygonPieces {
    PolygonFill fill = PolygonFill::None;
    // Convex pieces, each counter-clockwise with at least three corners.
    std::vector<std::vector<glm::vec2>> pieces;
};

// Cuts a 2-D outline, given in either winding, into convex pieces that cover it exactly. Before
// anything else, non-finite points, repeated points next to each other (the closing point too) and
// points on a straight line between their neighbours are dropped. A simple outline is cut by ear
// clipping and the triangles are merged back into convex pieces where that keeps them convex.
PolygonPieces CutPolygon(const std::vector<glm::vec2>& outline);

// Counter-clockwise hull of the points; empty when they span no area.
std::vector<glm::vec2> ConvexHull2D(std::vector<glm::vec2> points);

float SignedArea(const std::vector<glm::vec2>& polygon);

}  // namespace gr
