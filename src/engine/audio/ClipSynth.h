#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace gr {

// Builds clips from parameter files, so the game ships no recorded audio. The same file always
// gives the same samples (noise is seeded). Every clip is scaled so its peak is "peak" (default
// 0.8 for effects, 0.5 for music), which keeps it below full scale whatever the layers add up to.
//
// An effect ("kind": "effect", the default) is a list of layers, each a tone started at "at"
// seconds and held for "gate" seconds, optionally repeated:
//   {"seed": 3, "peak": 0.8, "length": 0.4,
//    "layers": [{"wave": "square", "duty": 0.25, "freq": ["B5", "E6"], "slide": "exp", "slideTime": 0.05,
//                "at": 0.0, "gate": 0.08, "env": {"a": 0.002, "d": 0.05, "s": 0.6, "r": 0.2},
//                "gain": 0.5, "lowpass": [6000, 1500], "resonance": 1.0, "highpass": 200,
//                "vibrato": {"rate": 6, "depth": 0.3, "delay": 0.1}, "detune": 8,
//                "repeat": {"count": 3, "every": 0.06, "semitones": 4, "gain": 0.8}}]}
// "length" is optional: by default the clip ends when its last layer has faded.
//
// Music ("kind": "music") is described in MusicSynth.h: tempo, bars, instruments and tracks.
class ClipSynth {
public:
    // On failure returns nullopt and sets `error` to one line naming the first problem.
    static std::optional<AudioClip> FromJson(const nlohmann::json& params, const std::string& name,
                                             std::string& error);
    // The clip is named after the file's stem. On failure logs one line and returns nullopt.
    static std::optional<AudioClip> FromFile(const std::string& path);
    // The same for the file's text, already read.
    static std::optional<AudioClip> FromText(const std::string& text, const std::string& path);
};

}  // namespace gr
