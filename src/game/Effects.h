#pragma once
#include "engine/render/ParticleEmitter.h"

namespace gr {

// The game's particle effects, registered by name for templates (see GameLooks).
class Effects {
public:
    // White-and-gold puff that swells and fades where two parts merge.
    static ParticleSettings MergePuff();
    // Thin white streaks flying backwards (towards -x) past a fast vehicle; looping.
    static ParticleSettings SpeedStreaks();
    // Burst of spinning paper squares in the accent colours that flutter down.
    static ParticleSettings Confetti();
};

}  // namespace gr
