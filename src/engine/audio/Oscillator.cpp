/*
 * Produces raw waveform samples block by block for a frequency that starts at f0 and changes by df
 * per sample. Phase runs from 0 to 1 and carries over between Fill calls, as do the held noise
 * value and the generator's state, so consecutive blocks continue one another. Fill picks the
 * shape, and noise takes its own path.
 */
#include "engine/audio/Oscillator.h"

#include <algorithm>
#include <cmath>

namespace gr {
namespace {


// Correction for a unit step at phase 0, spread over one sample either side.
float PolyBlep(float t, float dt) {
    // Runs from -1 at the step to 0 one sample later; the other branch rises from 0 to 1 just
    // before the step.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Wrap(float t) { return t >= 1.0f ? t - 1.0f : t; }

}  // namespace

float NoiseSource::Next() {
    // A zero state would stay zero for good; MixSeed never returns 0.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

std::uint32_t MixSeed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x85EBCA6Bu ^ (b + 0x9E3779B9u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h ? h : 1u;
}

Oscillator::Oscillator(Waveform wave, float duty, std::uint32_t seed)
    : wave_(wave), duty_(std::clamp(duty, 0.05f, 0.95f)), noise_(seed) {
    // A saw read from mid-cycle starts at zero instead of at its falling edge.
    if (wave_ == Waveform::Saw) phase_ = 0.5;
    if (wave_ == Waveform::Noise) held_ = noise_.Next();
}

template <typename Shape>
void Oscillator::FillWith(float* out, std::size_t n, float f0, float df, float sampleRate, Shape shape) {
    const float inv = 1.0f / sampleRate;
    for (std::size_t i = 0; i < n; ++i) {
        // The lower bound keeps PolyBlep from dividing by zero; the upper one keeps its two ranges
        // apart and lets a single subtraction wrap the phase.
        const float dt = std::clamp((f0 + df * static_cast<float>(i)) * inv, 1e-6f, 0.5f);
        out[i] = shape(static_cast<float>(phase_), dt);
        phase_ += dt;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
}

void Oscillator::FillNoise(float* out, std::size_t n, float f0, float df, float sampleRate) {
    const float inv = 1.0f / sampleRate;
    for (std::size_t i = 0; i < n; ++i) {
        const float dt = (f0 + df * static_cast<float>(i)) * inv;
        // Outside this range every sample is a fresh value; at 1/48 of the sample rate one value
        // is held for about 48 samples.
        if (dt <= 0.0f || dt >= 0.5f) {
            out[i] = noise_.Next();
            continue;
        }
        out[i] = held_;
        phase_ += dt;
        if (phase_ >= 1.0) {
            phase_ -= 1.0;
            held_ = noise_.Next();
        }
    }
}

void Oscillator::Fill(float* out, std::size_t n, float f0, float df, float sampleRate) {
    const float duty = duty_;
    switch (wave_) {
        case Waveform::Sine:
            FillWith(out, n, f0, df, sampleRate, [](float t, float) { return std::sin(kTwoPi * t); });
            break;
        case Waveform::Triangle:
            FillWith(out, n, f0, df, sampleRate,
                     [](float t, float) { return 1.0f - 4.0f * std::fabs(Wrap(t + 0.25f) - 0.5f); });
            break;
        case Waveform::Saw:
            FillWith(out, n, f0, df, sampleRate, [](float t, float dt) { return 2.0f * t - 1.0f - PolyBlep(t, dt); });
            break;
        case Waveform::Square:
            FillWith(out, n, f0, df, sampleRate, [duty](float t, float dt) {
                float v = t < duty ? 1.0f : -1.0f;
                v += PolyBlep(t, dt);
                // The shifted phase wraps to 0 at the falling edge, so the same correction serves
                // there with its sign turned.
                v -= PolyBlep(Wrap(t + 1.0f - duty), dt);
                // At duty 0.25 the mean is 0.25 - 0.75 = -0.5, so the levels become 1.5 and -0.5.
                return v - (2.0f * duty - 1.0f);  // a narrow pulse would otherwise carry a DC offset
            });
            break;
        case Waveform::Noise: FillNoise(out, n, f0, df, sampleRate); break;
    }
}

}  // namespace gr
