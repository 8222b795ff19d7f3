#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Envelope.h"
#include "engine/audio/Oscillator.h"

namespace gr {

// What one synthesised voice sounds like: an oscillator, its pitch envelope, an amplitude
// envelope and optional filters. Effects use it as a layer; music uses it as an instrument.
struct ToneParams {
    Waveform wave = Waveform::Sine;
    float duty = 0.5f;               // pulse width of the square wave
    float freqStart = 440.0f;        // Hz; noise without a frequency is white
    float freqEnd = 440.0f;          // Hz, reached after slideTime
    bool expSlide = true;            // exponential (musical) or linear pitch slide
    float slideTime = 0.0f;          // seconds; 0 slides over the whole tone, gate and release
    Envelope env;
    float gain = 1.0f;
    float lowpassStart = 0.0f;       // Hz, 0 = no low-pass; sweeps exponentially over the tone
    float lowpassEnd = 0.0f;
    float resonance = 0.707f;        // filter Q
    float highpass = 0.0f;           // Hz, 0 = none
    float vibratoRate = 0.0f;        // Hz
    float vibratoDepth = 0.0f;       // semitones either side
    float vibratoDelay = 0.0f;       // seconds before the vibrato fades in
    float detune = 0.0f;             // cents; above zero a second oscillator spreads the pair
};

// One use of a tone: how long it is held, a pitch factor applied to its whole pitch envelope,
// a level, and the seed of its noise.
struct ToneNote {
    float gate = 0.1f;
    float pitchScale = 1.0f;
    float velocity = 1.0f;
    std::uint32_t seed = 1;
};

// Adds the tone into `out` from sample `at`, growing `out` as needed. Returns the number of
// samples the tone covers (gate plus release).
std::size_t RenderTone(const ToneParams& tone, const ToneNote& note, float sampleRate, std::vector<float>& out,
                       std::size_t at);

}  // namespace gr
