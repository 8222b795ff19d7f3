/*
 * Turns cutoff and Q into the coefficients of the per-sample step, leaving its state alone so a
 * sweep runs on smoothly.
 */
#include "engine/audio/SvFilter.h"

#include <algorithm>
#include <cmath>

namespace gr {

void SvFilter::SetCutoff(float hz, float q, float sampleRate) {
    // The upper limit keeps the tangent short of its pole at half the sample rate.
    const float fc = std::clamp(hz, 10.0f, 0.45f * sampleRate);
    const float g = std::tan(3.14159265f * fc / sampleRate);
    k_ = 1.0f / std::max(q, 0.1f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

}  // namespace gr
