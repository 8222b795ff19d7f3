#include "engine/audio/Tone.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SvFilter.h"

namespace gr {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr std::size_t kBlock = 16;

// Pitch at time t of the slide alone, before vibrato and transposition.
class PitchSlide {
public:
    PitchSlide(const ToneSpec& spec, float toneSeconds) : spec_(spec) {
        time_ = spec.slideTime > 0.0f ? spec.slideTime : toneSeconds;
        time_ = std::max(time_, 1e-4f);
    }
    float At(float t) const {
        if (t >= time_) return spec_.freqEnd;
        const float u = t / time_;
        if (spec_.expSlide && spec_.freqStart > 0.0f && spec_.freqEnd > 0.0f)
            return spec_.freqStart * std::pow(spec_.freqEnd / spec_.freqStart, u);
        return spec_.freqStart + (spec_.freqEnd - spec_.freqStart) * u;
    }

private:
    const ToneSpec& spec_;
    float time_;
};

float VibratoFactor(const ToneSpec& spec, float t) {
    if (spec.vibratoDepth <= 0.0f || spec.vibratoRate <= 0.0f || t < spec.vibratoDelay) return 1.0f;
    const float fadeIn = std::min(1.0f, (t - spec.vibratoDelay) / 0.15f);
    const float semis = spec.vibratoDepth * fadeIn * std::sin(kTwoPi * spec.vibratoRate * (t - spec.vibratoDelay));
    return std::exp2(semis / 12.0f);
}

float Cutoff(const ToneSpec& spec, float t, float toneSeconds) {
    if (spec.lowpassEnd == spec.lowpassStart || toneSeconds <= 0.0f) return spec.lowpassStart;
    const float u = std::min(1.0f, t / toneSeconds);
    return spec.lowpassStart * std::pow(spec.lowpassEnd / spec.lowpassStart, u);
}

}  // namespace

std::size_t RenderTone(const ToneSpec& spec, const ToneNote& note, float sampleRate, std::vector<float>& out,
                       std::size_t at) {
    const float toneSeconds = spec.env.Length(note.gate);
    // A percussive envelope (no sustain) is silent once its decay ends, whatever the gate says.
    const float audibleSeconds = std::min(toneSeconds, spec.env.SilentAfter());
    const auto count = static_cast<std::size_t>(std::ceil(audibleSeconds * sampleRate));
    if (out.size() < at + count) out.resize(at + count, 0.0f);

    const bool doubled = spec.detune > 0.0f;
    const float spread = doubled ? std::exp2(spec.detune / 2400.0f) : 1.0f;
    Oscillator a(spec.wave, spec.duty, note.seed);
    Oscillator b(spec.wave, spec.duty, MixSeed(note.seed, 7));
    const PitchSlide slide(spec, toneSeconds);
    SvFilter lp, hp;
    if (spec.highpass > 0.0f) hp.SetCutoff(spec.highpass, 0.707f, sampleRate);
    const float level = spec.gain * note.velocity;
    const auto frequencyAt = [&](float t) { return slide.At(t) * note.pitchScale * VibratoFactor(spec, t); };

    // Pitch, level and cutoff move once per block and are interpolated inside it: they change
    // far slower than the waveform, and this keeps load-time synthesis cheap.
    float wave[kBlock], other[kBlock];
    for (std::size_t begin = 0; begin < count; begin += kBlock) {
        const std::size_t n = std::min(kBlock, count - begin);
        const float t0 = static_cast<float>(begin) / sampleRate;
        const float t1 = static_cast<float>(begin + n) / sampleRate;
        const float f0 = frequencyAt(t0);
        const float df = (frequencyAt(t1) - f0) / static_cast<float>(n);
        a.Fill(wave, n, f0 * spread, df * spread, sampleRate);
        if (doubled) {
            b.Fill(other, n, f0 / spread, df / spread, sampleRate);
            for (std::size_t i = 0; i < n; ++i) wave[i] = 0.5f * (wave[i] + other[i]);
        }
        if (spec.lowpassStart > 0.0f) {
            lp.SetCutoff(Cutoff(spec, t0, toneSeconds), spec.resonance, sampleRate);
            for (std::size_t i = 0; i < n; ++i) wave[i] = lp.LowPass(wave[i]);
        }
        if (spec.highpass > 0.0f)
            for (std::size_t i = 0; i < n; ++i) wave[i] = hp.HighPass(wave[i]);
        const float l0 = level * spec.env.LevelAt(t0, note.gate);
        const float dl = (level * spec.env.LevelAt(t1, note.gate) - l0) / static_cast<float>(n);
        float* dst = out.data() + at + begin;
        for (std::size_t i = 0; i < n; ++i) dst[i] += wave[i] * (l0 + dl * static_cast<float>(i));
    }
    return count;
}

}  // namespace gr
