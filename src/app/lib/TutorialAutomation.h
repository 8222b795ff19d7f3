#pragma once
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The tutorial as the automation driver sees it ("tutorial" in the state), null without one:
//   "step":          the step whose completion is awaited (1..7), 0 for none;
//   "flags":         the progress record, "step1IsComplete".."step7IsComplete";
//   "blockedCells":  the blocked grid cells as [x, y], in scan order;
//   "pointer", "highlight": {"shown", "position": anchored position in canvas units,
//                    "screen": the point it marks in window pixels (y down)};
//   "blockPanel", "driveHint": whether they show.
Json DescribeTutorial(Scene& scene);

}  // namespace gr
