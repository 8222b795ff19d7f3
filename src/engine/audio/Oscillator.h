#pragma once
#include <cstddef>
#include <cstdint>

namespace gr {

inline constexpr float kTwoPi = 6.28318530718f;

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// xorshift32: the same seed gives the same noise on every platform and compiler.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    float Next();  // uniform in -1..1

private:
    std::uint32_t state_;
};

// One band-limited oscillator (polyBLEP edges for square and saw). Sine and triangle start at zero
// so a tone with a short attack begins without a step. Noise is sample-and-hold at the given
// frequency, or white when the frequency is zero or above half the sample rate.
class Oscillator {
public:
    Oscillator(Waveform wave, float duty, std::uint32_t seed);
    // Writes n samples while the frequency moves linearly from f0 by df per sample.
    void Fill(float* out, std::size_t n, float f0, float df, float sampleRate);

private:
    template <typename Shape>
    void FillWith(float* out, std::size_t n, float f0, float df, float sampleRate, Shape shape);
    void FillNoise(float* out, std::size_t n, float f0, float df, float sampleRate);

    Waveform wave_;
    float duty_;
    double phase_ = 0.0;
    NoiseSource noise_;
    float held_ = 0.0f;
};

// Simple hash for deriving per-layer and per-note seeds from a clip seed.
std::uint32_t MixSeed(std::uint32_t a, std::uint32_t b);

}  // namespace gr
