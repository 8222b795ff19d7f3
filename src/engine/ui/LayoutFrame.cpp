#include "engine/ui/LayoutFrame.h"

#include <glm/common.hpp>

namespace gr {

glm::vec2 LayoutFrame::ToLocal(glm::vec2 canvas) const {
    glm::vec2 d = canvas - origin;
    return {scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f};
}

CanvasRect LayoutFrame::Rect() const {
    // A negative scale mirrors the rect; keep min below max.
    glm::vec2 a = ToCanvas(localMin);
    glm::vec2 b = ToCanvas(localMax);
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace gr
