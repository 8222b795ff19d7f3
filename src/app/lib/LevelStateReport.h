#pragma once
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The automation state's "level": the level's number, its stars (what the running or won drive
// earns, the coins the coin star asks for, the best stored count), whether the stuck hint
// shows, and the grid cells whose parts the start button would join to nothing.
Json DescribeLevel(Scene& scene);

}  // namespace gr
