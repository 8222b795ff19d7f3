#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"

namespace gr {

class BodyPart;

// Shows each part's level besides its colour: one pip per level (a level-0 part has one) in the
// top-left corner of the part's front face. Parts get their pips while building, when they are
// placed, bought or merged; the pips stay on them for the drive.
class PartBadges : public Component {
public:
    static constexpr const char* kChildName = "LevelPips";

    glm::vec4 color{0.13f, 0.16f, 0.27f, 1.0f};  // dark: reads on every part colour and on the cells
    float pipSize = 0.15f;
    float spacing = 0.2f;
    glm::vec3 corner{-0.3f, 0.3f, -0.52f};  // first pip, in the part's own space (front is -z)

    static void Fields(FieldTable<PartBadges>& t) {
        t.Field("color", &PartBadges::color).Field("pipSize", &PartBadges::pipSize)
            .Field("spacing", &PartBadges::spacing).Field("corner", &PartBadges::corner);
    }

    void Update() override;
    // Gives the part its pips unless it has them. The number of pips is the part's level + 1.
    void Badge(BodyPart& part);
};

}  // namespace gr
