#pragma once
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

namespace gr {

class BodyPart;

// The fixed build plan of the campaign bot's "thrifty" and "videos" strategies (docs/levels.md):
// goals in order, each a part kind at a level in one cell of the grid, around the starting
// vehicle (blocks at (4,1) and (5,1) over wheels at (4,0) and (5,0)).
class CampaignPlan {
public:
    struct Goal {
        int kind;         // partId: 0 block, 1 wheel, 2 fan
        glm::ivec2 cell;
        int level;        // partLvl
    };

    static const std::vector<Goal>& Goals();
    // The first goal whose cell does not yet hold its kind at its level or above; a cell taken
    // by another kind counts as met, so the plan never stalls on it.
    static const Goal* NextGoal(const std::function<const BodyPart*(glm::ivec2)>& partAt);
    static bool IsPlanCell(glm::ivec2 cell);
};

}  // namespace gr
