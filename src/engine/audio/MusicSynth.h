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
//   {"kind": "music", "tempo": 120, "beatsPerBar": 4, "stepsPerBeat": 4, "bars": 8, "peak": 0.5, "seed": 1,
//    "instruments": {"bass": {tone, as in an effect layer, without timing}, ...},
//    "tracks": [{"instrument": "bass", "gain": 0.5, "legato": 0.85, "transpose": 0,
//                "bars": ["C2 . C3 . ...", ...], "order": [0, 1, 0, 2],
//                "echo": {"beats": 0.75, "feedback": 0.3, "mix": 0.25}}]}
// A track's bars are played in "order" (default: as listed), cycling until the song's "bars" are
// filled. A note is held for its steps times "legato", then released. Notes transpose the
// instrument's pitch envelope so that its start sits on the note; hits keep the instrument's own.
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
