/*
 * Renders one note of a tone and mixes it into a sample buffer, block by block. One or two
 * oscillators fill a block, the optional low-pass and then the high-pass filter it, and the
 * envelope scales it as it is added. Pitch is the slide times the note's pitch factor times the
 * vibrato. Oscillators and filters carry their state from block to block, so blocks must be
 * rendered in order.
 */
#include "engine/audio/Tone.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SvFilter.h"

namespace gr {
namespace {

constexpr std::size_t kBlock = 16;

// Pitch at time t of the slide alone, before vibrato and transposition.
class PitchSlide {
public:
    PitchSlide(const ToneParams& tone, float toneSeconds) : tone_(tone) {
        time_ = tone.slideTime > 0.0f ? tone.slideTime : toneSeconds;
        // The floor keeps the division in At finite when the slide time and the tone length are
        // both zero.
        time_ = std::max(time_, 1e-4f);
    }
    float At(float t) const {
        if (t >= time_) return tone_.freqEnd;
        const float u = t / time_;
        // A ratio needs both ends above zero; otherwise the slide is linear. Halfway from 880 to
        // 220 Hz the exponential slide gives 440, the linear one 550.
        if (tone_.expSlide && tone_.freqStart > 0.0f && tone_.freqEnd > 0.0f)
            return tone_.freqStart * std::pow(tone_.freqEnd / tone_.freqStart, u);
        return tone_.freqStart + (tone_.freqEnd - tone_.freqStart) * u;
    }

private:
    const ToneParams& tone_;
    float time_;
};

float VibratoFactor(const ToneParams& tone, float t) {
    if (tone.vibratoDepth <= 0.0f || tone.vibratoRate <= 0.0f || t < tone.vibratoDelay) return 1.0f;
    const float fadeIn = std::min(1.0f, (t - tone.vibratoDelay) / 0.15f);
    // The sine is zero when the delay ends, so the vibrato enters without a jump in pitch.
    const float semis = tone.vibratoDepth * fadeIn * std::sin(kTwoPi * tone.vibratoRate * (t - tone.vibratoDelay));
    return std::exp2(semis / 12.0f);
}

float Cutoff(const ToneParams& tone, float t, float toneSeconds) {
    if (tone.lowpassEnd == tone.lowpassStart || toneSeconds <= 0.0f) return tone.lowpassStart;
    const float u = std::min(1.0f, t / toneSeconds);
    return tone.lowpassStart * std::pow(tone.lowpassEnd / tone.lowpassStart, u);
}

}  // namespace

std::size_t RenderTone(const ToneParams& tone, const ToneNote& note, float sampleRate, std::vector<float>& out,
                       std::size_t at) {
    const float toneSeconds = tone.env.Length(note.gate);
    // A percussive envelope (no sustain) is silent once its decay ends, whatever the gate says.
    const float audibleSeconds = std::min(toneSeconds, tone.env.SilentAfter());
    const auto count = static_cast<std::size_t>(std::ceil(audibleSeconds * sampleRate));
    // Only ever grows the buffer: samples already there stay, and the tone is added on top.
    if (out.size() < at + count) out.resize(at + count, 0.0f);

    const bool doubled = tone.detune > 0.0f;
    // Half the detune goes up and half down: 10 cents puts one oscillator 5 cents above the pitch
    // and the other 5 below.
    const float spread = doubled ? std::exp2(tone.detune / 2400.0f) : 1.0f;
    Oscillator a(tone.wave, tone.duty, note.seed);
    Oscillator b(tone.wave, tone.duty, MixSeed(note.seed, 7));
    const PitchSlide slide(tone, toneSeconds);
    SvFilter lp, hp;
    if (tone.highpass > 0.0f) hp.SetCutoff(tone.highpass, 0.707f, sampleRate);
    const float level = tone.gain * note.velocity;
    const auto frequencyAt = [&](float t) { return slide.At(t) * note.pitchScale * VibratoFactor(tone, t); };

    // Pitch, level and cutoff move once per block and are interpolated inside it: they change
    // far slower than the waveform, and this keeps load-time synthesis cheap.
    float wave[kBlock], other[kBlock];
    for (std::size_t begin = 0; begin < count; begin += kBlock) {
        const std::size_t n = std::min(kBlock, count - begin);
        const float t0 = static_cast<float>(begin) / sampleRate;
        const float t1 = static_cast<float>(begin + n) / sampleRate;
        const float f0 = frequencyAt(t0);
        // The next block starts at this t1, so the pitch runs on without a step. Only the last
        // block can be short, and n is at least 1: 40 samples give 16, 16 and 8.
        const float df = (frequencyAt(t1) - f0) / static_cast<float>(n);
        a.Fill(wave, n, f0 * spread, df * spread, sampleRate);
        if (doubled) {
            b.Fill(other, n, f0 / spread, df / spread, sampleRate);
            for (std::size_t i = 0; i < n; ++i) wave[i] = 0.5f * (wave[i] + other[i]);
        }
        if (tone.lowpassStart > 0.0f) {
            lp.SetCutoff(Cutoff(tone, t0, toneSeconds), tone.resonance, sampleRate);
            for (std::size_t i = 0; i < n; ++i) wave[i] = lp.LowPass(wave[i]);
        }
        if (tone.highpass > 0.0f)
            for (std::size_t i = 0; i < n; ++i) wave[i] = hp.HighPass(wave[i]);
        const float l0 = level * tone.env.LevelAt(t0, note.gate);
        const float dl = (level * tone.env.LevelAt(t1, note.gate) - l0) / static_cast<float>(n);
        float* dst = out.data() + at + begin;
        for (std::size_t i = 0; i < n; ++i) dst[i] += wave[i] * (l0 + dl * static_cast<float>(i));
    }
    return count;
}

}  // namespace gr
