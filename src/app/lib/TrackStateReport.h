#pragma once
#include "engine/core/Json.h"

namespace gr {

class Scene;

// The automation's view of the track objects: every enemy, prop, rock, bridge and coin with its
// kind, path, position and state, and the coins earned on this load of the level.
Json DescribeTrack(Scene& scene);

}  // namespace gr
