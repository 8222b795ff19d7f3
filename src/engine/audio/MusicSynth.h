#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/SynthReader.h"

namespace gr {

// Renders a music loop from its parameter file: instruments (tones) and tracks of step patterns.
// Every note is rendered on its own and whatever rings past the loop's end is folded back onto
// its start, and echoes run in their steady state, so the clip played in a loop is exactly the
// endless song: no seam.
//
// Pattern tokens, one per step, separated by spaces ('|' is ignored, for reading):
//   C4, F#3, Bb2   a note          C4+E4+G4   a chord
//   x, X           a hit at the instrument's own pitch, soft or accented
//   -              holds the previous note one more step
//   .              rest
class MusicSynth {
public:
    // Returns no samples when the reader has recorded a problem.
    static std::vector<float> Render(const nlohmann::json& params, std::uint32_t seed, float sampleRate,
                                     SynthReader& reader);
};

}  // namespace gr
