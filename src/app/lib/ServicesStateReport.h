#pragma once
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The outside services' start-up as the automation driver sees it ("services" in the state):
//   "dependencyCheck": {"started", "completed", "status" (its name once completed, else null),
//                       "app" (whether the default app was kept)}, null without a starter.
Json DescribeServices(Scene& scene);

}  // namespace gr
