#include "app/lib/CampaignPlan.h"

#include <algorithm>

#include "build/BodyPart.h"

namespace gr {
namespace {

constexpr int kBlock = 0, kWheel = 1, kFan = 2;

}  // namespace

// A fan pushing from behind first (it gets over what the wheels cannot climb), then a longer
// body on a third wheel; after that every part is raised one level at a time, wheels first.
const std::vector<CampaignPlan::Goal>& CampaignPlan::Goals() {
    static const std::vector<Goal> goals{
        {kFan, {3, 1}, 0},   {kWheel, {4, 0}, 1}, {kBlock, {6, 1}, 0}, {kWheel, {5, 0}, 1}, {kWheel, {6, 0}, 0},
        {kBlock, {4, 1}, 1}, {kBlock, {5, 1}, 1}, {kFan, {3, 1}, 1},   {kWheel, {4, 0}, 2}, {kWheel, {5, 0}, 2},
        {kBlock, {6, 1}, 1}, {kWheel, {6, 0}, 1}, {kFan, {3, 1}, 2},   {kBlock, {4, 1}, 2}, {kBlock, {5, 1}, 2},
        {kWheel, {4, 0}, 3}, {kWheel, {5, 0}, 3}, {kBlock, {6, 1}, 2}, {kWheel, {6, 0}, 2}, {kFan, {3, 1}, 3},
        {kBlock, {4, 1}, 3}, {kBlock, {5, 1}, 3}, {kWheel, {6, 0}, 3}, {kBlock, {6, 1}, 3}};
    return goals;
}

const CampaignPlan::Goal* CampaignPlan::NextGoal(const std::function<const BodyPart*(glm::ivec2)>& partAt) {
    for (const Goal& g : Goals()) {
        const BodyPart* p = partAt(g.cell);
        if (!p) return &g;
        if (p->partId == g.kind && p->partLvl < g.level) return &g;
    }
    return nullptr;
}

bool CampaignPlan::IsPlanCell(glm::ivec2 cell) {
    const auto& goals = Goals();
    return std::any_of(goals.begin(), goals.end(), [&](const Goal& g) { return g.cell == cell; });
}

}  // namespace gr
