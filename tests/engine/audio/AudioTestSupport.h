#pragma once
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"

namespace gr::test {

inline ClipPtr MakeClip(const std::string& name, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(name, std::move(samples));
}

inline ClipPtr ConstantClip(const std::string& name, std::size_t frames, float value) {
    return MakeClip(name, std::vector<float>(frames, value));
}

// Sample i of a counting clip, small enough that sums never reach full scale.
inline float CountValue(std::size_t i) { return static_cast<float>(i) / 1.0e6f; }

// Sample i holds CountValue(i), so the output shows exactly which frame of the clip was played.
inline ClipPtr CountingClip(const std::string& name, std::size_t frames) {
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = CountValue(i);
    return MakeClip(name, std::move(s));
}

inline std::vector<float> Synth(const char* json, std::string* error = nullptr) {
    std::string e;
    auto clip = ClipSynth::FromJson(nlohmann::json::parse(json), "test", e);
    if (error) *error = e;
    return clip ? clip->Samples() : std::vector<float>{};
}

inline float PeakIn(const std::vector<float>& s, float from, float to, float rate = 48000.0f) {
    float peak = 0.0f;
    for (auto i = static_cast<std::size_t>(from * rate); i < static_cast<std::size_t>(to * rate) && i < s.size(); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

}  // namespace gr::test
