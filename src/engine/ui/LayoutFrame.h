#pragma once
#include <glm/vec2.hpp>

namespace gr {

// A rectangle in canvas units: origin at the canvas's bottom-left corner, y up.
struct CanvasRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Where one UI element sits on its canvas: its pivot's canvas position, the scale from the
// element's own units to canvas units (the product of the Transform scales above it), and its
// rect in its own units relative to the pivot. Children lay themselves out inside [localMin,
// localMax] and inherit the mapping, so a scaled parent scales its whole subtree about its pivot.
struct LayoutFrame {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 localMin{0.0f};
    glm::vec2 localMax{0.0f};

    glm::vec2 ToCanvas(glm::vec2 local) const { return origin + scale * local; }
    // A zero scale collapses the element; its local point is then taken as the pivot.
    glm::vec2 ToLocal(glm::vec2 canvas) const;
    CanvasRect Rect() const;
};

}  // namespace gr
