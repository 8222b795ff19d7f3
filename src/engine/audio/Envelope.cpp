/*
 * Computes the envelope's level at a given time from its stage lengths.
 */
#include "engine/audio/Envelope.h"

#include <algorithm>

namespace gr {

float Envelope::HeldLevel(float t) const {
    if (t < attack) return t / attack;
    const float u = (t - attack) / std::max(decay, 1e-6f);
    if (u >= 1.0f) return sustain;
    // Halfway through the decay to a sustain of 0.8, this gives 0.8 + 0.2 * 0.25 = 0.85.
    return sustain + (1.0f - sustain) * (1.0f - u) * (1.0f - u);
}

float Envelope::LevelAt(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    if (t < gate) return HeldLevel(t);
    const float u = (t - gate) / std::max(release, 1e-6f);
    if (u >= 1.0f) return 0.0f;
    return HeldLevel(gate) * (1.0f - u) * (1.0f - u);
}

}  // namespace gr
