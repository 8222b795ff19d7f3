#include "engine/ui/Graphic.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace gr {

void Graphic::SetStateTint(const Color& tint, bool greyed) {
    stateTint_ = tint;
    stateGreyed_ = greyed;
}

Color Graphic::Shade(const Color& c, bool greyed) const {
    Color out = c;
    if (greyed || stateGreyed_) {
        // Perceived brightness, so a greyed bright button stays light and a dark one dark.
        const float luma = glm::dot(glm::vec3(c), glm::vec3(0.299f, 0.587f, 0.114f));
        out = Color(luma, luma, luma, c.w);
    }
    return out * stateTint_;
}

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }

}  // namespace gr
