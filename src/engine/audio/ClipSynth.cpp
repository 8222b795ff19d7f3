/*
 * Turns JSON parameters into a normalised clip. FromFile reads the text and hands it to FromText,
 * which parses it and calls FromJson; that checks the keys, renders music or effect layers and
 * scales the result to the wanted peak. One SynthReader goes through the whole build and records
 * problems, so later stages test Ok() before they use what was read. FromJson reports through its
 * error string, which FromText logs.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "engine/audio/MusicSynth.h"
#include "engine/audio/SynthReader.h"
#include "engine/core/Log.h"

namespace gr {
namespace {

constexpr float kSampleRate = static_cast<float>(AudioClip::kSampleRate);
constexpr float kMaxEffectSeconds = 10.0f;

void RenderLayer(const nlohmann::json& layer, std::uint32_t seed, std::vector<float>& out, SynthReader& reader,
                 const std::string& where) {
    const ToneParams tone = reader.Tone(layer, where, {"at", "gate", "repeat"});
    const float at = reader.Number(layer, "at", 0.0f, 0.0f, kMaxEffectSeconds, where);
    ToneNote note;
    note.gate = reader.Number(layer, "gate", 0.1f, 0.0f, kMaxEffectSeconds, where);
    int count = 1;
    float every = 0.0f, semitones = 0.0f, decay = 1.0f;
    if (const auto repeat = layer.find("repeat"); repeat != layer.end() && reader.IsObject(*repeat, where)) {
        const std::string rw = where + ".repeat";
        reader.OnlyKeys(*repeat, {"count", "every", "semitones", "gain"}, rw);
        count = reader.Integer(*repeat, "count", 1, 1, 64, rw);
        every = reader.Number(*repeat, "every", 0.1f, 0.001f, kMaxEffectSeconds, rw);
        semitones = reader.Number(*repeat, "semitones", 0.0f, -24.0f, 24.0f, rw);
        decay = reader.Number(*repeat, "gain", 1.0f, 0.0f, 2.0f, rw);
    }
    if (!reader.Ok()) return;
    for (int i = 0; i < count; ++i) {
        // With 4 semitones the third hit (i = 2) plays at 2^(8/12), about 1.59 times the pitch;
        // with a gain of 0.8 its velocity is 0.64. The first hit is unchanged, since both powers
        // are 1 at i = 0.
        note.pitchScale = std::exp2(semitones * static_cast<float>(i) / 12.0f);
        note.velocity = std::pow(decay, static_cast<float>(i));
        note.seed = MixSeed(seed, static_cast<std::uint32_t>(i));
        // Computed from i rather than added up, so rounding does not build up over the repeats.
        const auto start = static_cast<std::size_t>(std::llround((at + every * static_cast<float>(i)) * kSampleRate));
        RenderTone(tone, note, kSampleRate, out, start);
    }
}

std::vector<float> RenderEffect(const nlohmann::json& params, std::uint32_t seed, SynthReader& reader) {
    const auto layers = params.find("layers");
    if (layers == params.end() || !layers->is_array() || layers->empty()) {
        reader.Fail("", "'layers' must be a list of tones");
        return {};
    }
    std::vector<float> out;
    // Seeds follow the layer's position, so reordering the layers changes their noise.
    for (std::size_t i = 0; i < layers->size() && reader.Ok(); ++i)
        RenderLayer((*layers)[i], MixSeed(seed, static_cast<std::uint32_t>(i + 1)), out,  reader,
                    fmt::format("layers[{}]", i));
    if (params.contains("length")) {
        const float length = reader.Number(params, "length", 0.0f, 0.01f, kMaxEffectSeconds, "");
        // Cuts the tail or pads it with silence; done before the fade so that a cut end is faded
        // too.
        out.resize(static_cast<std::size_t>(std::llround(length * kSampleRate)), 0.0f);
    }
    // A short fade guards the end against a cut by "length" or a filter still ringing.
    const std::size_t fade = std::min(out.size(), static_cast<std::size_t>(0.002f * kSampleRate));
    // Walks back from the last sample, which becomes 0: a fade of 4 would scale the final four by
    // 0.75, 0.5, 0.25 and 0. An empty buffer gives a fade of 0 and never reaches the division.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

bool Normalise(std::vector<float>& samples, float peak) {
    float current = 0.0f;
    for (float s : samples) current = std::max(current, std::fabs(s));
    // Silence or an empty buffer would have the scale divide by almost nothing, and an infinite
    // peak would scale finite samples to zero, so both are refused. A peak of 0.25 brought to 0.8
    // scales by 3.2.
    if (current <= 1e-6f || !std::isfinite(current)) return false;
    const float scale = peak / current;
    for (float& s : samples) s *= scale;
    return true;
}

}  // namespace

std::optional<AudioClip> ClipSynth::FromJson(const nlohmann::json& params, const std::string& name,
                                             std::string& error) {
    SynthReader reader;
    if (!reader.IsObject(params, "")) {
        error = reader.Error();
        return std::nullopt;
    }
    const std::string kind = reader.String(params, "kind", "effect", "");
    const bool music = kind == "music";
    if (music)
        reader.OnlyKeys(params, {"kind", "seed", "peak", "tempo", "beatsPerBar", "stepsPerBeat", "bars",
                                 "instruments", "tracks"}, "");
    else if (kind == "effect")
        reader.OnlyKeys(params, {"kind", "seed", "peak", "length", "layers"}, "");
    else
        reader.Fail("", fmt::format("kind '{}' is neither effect nor music", kind));
    const auto seed = static_cast<std::uint32_t>(reader.Integer(params, "seed", 1, 0, 1 << 30, ""));
    const float peak = reader.Number(params, "peak", music ? 0.5f : 0.8f, 0.05f, 0.99f, "");

    std::vector<float> samples;
    if (reader.Ok()) samples = music ? MusicSynth::Render(params, seed, kSampleRate, reader)
                                     : RenderEffect(params, seed, reader);
    // Skipped after a render problem, so an empty result is not reported as silence in place of
    // its real cause.
    if (reader.Ok() && !Normalise(samples, peak)) reader.Fail("", "renders silence");
    if (!reader.Ok()) {
        error = reader.Error();
        return std::nullopt;
    }
    // The last argument marks the clip loopable, which here only music is.
    return AudioClip(name, std::move(samples), AudioClip::kSampleRate, music);
}

std::optional<AudioClip> ClipSynth::FromFile(const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("audio clip '{}': cannot read {}", name, path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str(), path);
}

std::optional<AudioClip> ClipSynth::FromText(const std::string& text, const std::string& path) {
    const std::string name = std::filesystem::path(path).stem().string();
    // With exceptions off, bad text gives a discarded value; valid JSON that is not an object
    // passes here and is refused by FromJson.
    const auto params = nlohmann::json::parse(text, nullptr, false);
    if (params.is_discarded()) {
        Log::Warning("audio clip '{}': {} is not valid JSON", name, path);
        return std::nullopt;
    }
    std::string error;
    auto clip = FromJson(params, name, error);
    if (!clip) Log::Warning("audio clip '{}': {}", name, error);
    return clip;
}

}  // namespace gr
