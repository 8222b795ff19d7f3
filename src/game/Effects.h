#pragma once
#include "engine/render/ParticleEmitter.h"

namespace gr {

// The game's particle effects: one table of settings, registered by name in ParticlePresets.
class Effects {
public:
    // White-and-gold puff that swells and fades where two parts merge.
    static ParticleSettings MergePuff();
    // Thin white streaks flying backwards (towards -x) past a fast vehicle; looping.
    static ParticleSettings SpeedStreaks();
    // Burst of spinning paper squares in the accent colours that flutter down.
    static ParticleSettings Confetti();
    // Splinters and dust that burst out and fall where a part breaks off.
    static ParticleSettings Debris();
    // Registers every effect above under the names templates use; again replaces them.
    static void Register();
};

}  // namespace gr
