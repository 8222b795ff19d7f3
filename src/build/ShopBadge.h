#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

// Shows on a shop button the level of the part it sells with the pips the parts on the grid
// carry (PartBadges): one pip per level, a level-0 part one, in the button's top-left corner.
// It reads the level from the button's DropItem template once, at the start.
class ShopBadge : public Component {
public:
    static constexpr const char* kChildName = "LevelPips";

    glm::vec4 color{0.13f, 0.16f, 0.27f, 1.0f};  // the grid's pip colour
    float pipSize = 16.0f;                       // canvas units
    float spacing = 21.0f;
    glm::vec2 corner{10.0f, -10.0f};  // the first pip's top-left corner, from the button's

    static void Fields(FieldTable<ShopBadge>& t) {
        t.Field("color", &ShopBadge::color).Field("pipSize", &ShopBadge::pipSize)
            .Field("spacing", &ShopBadge::spacing).Field("corner", &ShopBadge::corner);
    }

    void Start() override;
    // The level of the part the button's DropItem sells; -1 without one.
    int SoldLevel() const;
};

}  // namespace gr
