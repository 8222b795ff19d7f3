/*
 * Reports the tutorial's progress and on-screen hints as JSON. DescribeTutorial finds the tutorial
 * through ReportedComponents, reads the step flags from its data and the blocked cells from the
 * static Graph, and describes both markers through DescribeMarker. A missing piece shows up as
 * null, false or an empty container, so the members stay the same whenever a tutorial exists.
 */
#include "app/lib/TutorialAutomation.h"

#include "app/lib/ReportedComponents.h"

#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialData.h"

namespace gr {
namespace {

bool Shown(const Ref<Object>& o) { return o && o->ActiveInHierarchy(); }

// Visibility and place are independent: a hidden marker still reports its position, and "screen"
// stays null when the marker has no canvas.
Json DescribeMarker(const Ref<Object>& marker) {
    Json j = {{"shown", Shown(marker)}, {"position", nullptr}, {"screen", nullptr}};
    const RectTransform* rt = marker ? marker->GetComponent<RectTransform>() : nullptr;
    if (!rt) return j;
    j["position"] = {rt->anchoredPosition.x, rt->anchoredPosition.y};
    if (const Canvas* canvas = rt->GetCanvas()) {
        const glm::vec2 px = canvas->CanvasToScreen(rt->CanvasPosition());
        j["screen"] = {px.x, px.y};
    }
    return j;
}

}  // namespace

Json DescribeTutorial(Scene& scene) {
    Tutorial* tutorial = ReportedComponents::Of(scene).tutorial;
    if (!tutorial) return nullptr;
    Json flags = Json::object();
    // Steps count from 1 but the names from 0, so step 1 takes MemberNames()[0]. Without data the
    // flags stay an empty object.
    if (TutorialData* data = tutorial->data.Get())
        for (int step = 1; step <= TutorialData::kSteps; ++step)
            flags[TutorialData::MemberNames()[step - 1]] = *data->Flag(step);
    Json blocked = Json::array();
    // With no cells there is nothing to look up. The scan runs x first, then y, so [0, 1] comes
    // before [1, 0].
    if (!Graph::cells.empty())
        for (int x = 0; x < Graph::dimension.x; ++x)
            for (int y = 0; y < Graph::dimension.y; ++y)
                if (const Cell* cell = Graph::GetCell(x, y); cell && cell->IsBlock()) blocked.push_back({x, y});
    return Json{{"step", tutorial->CurrentStep()},
                {"flags", flags},
                {"blockedCells", blocked},
                {"pointer", DescribeMarker(tutorial->pointer)},
                {"highlight", DescribeMarker(tutorial->cellHighlit)},
                {"blockPanel", Shown(tutorial->blockPanel)},
                {"driveHint", Shown(tutorial->controllTextMobile)}};
}

}  // namespace gr
