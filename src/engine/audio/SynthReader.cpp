/*
 * Turns parsed JSON into tone parameters, checking types and ranges on the way. Tone does the
 * top-level work: it rejects unknown keys, reads plain values through Number and String, and hands
 * frequencies, envelope and vibrato to their own readers. A problem does not stop the reading;
 * Fail records it and the reader goes on with fallback values, so a returned tone means something
 * only while Ok() holds. The error is not cleared between calls, so one reader used for several
 * tones reports the first problem among them.
 */
#include "engine/audio/SynthReader.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace gr {
namespace {

constexpr float kMaxHz = 20000.0f;

std::optional<Waveform> ParseWave(const std::string& name) {
    if (name == "sine") return Waveform::Sine;
    if (name == "square") return Waveform::Square;
    if (name == "saw") return Waveform::Saw;
    if (name == "triangle") return Waveform::Triangle;
    if (name == "noise") return Waveform::Noise;
    return std::nullopt;
}

}  // namespace

void SynthReader::Fail(const std::string& where, const std::string& what) {
    // Only the first message is kept, since later ones may just follow from it. An empty place
    // gives the message without a prefix.
    if (error_.empty()) error_ = where.empty() ? what : fmt::format("{}: {}", where, what);
}

float SynthReader::Number(const nlohmann::json& obj, const char* key, float fallback, float lo, float hi,
                          const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) {
        Fail(where, fmt::format("'{}' must be a number", key));
        return fallback;
    }
    const auto v = it->get<double>();
    // The test is made on the double, so a number too large for a float is refused before it is
    // narrowed.
    if (!std::isfinite(v) || v < lo || v > hi) {
        Fail(where, fmt::format("'{}' = {} is outside {}..{}", key, v, lo, hi));
        return fallback;
    }
    return static_cast<float>(v);
}

int SynthReader::Integer(const nlohmann::json& obj, const char* key, int fallback, int lo, int hi,
                         const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    // A value written as 3.0 is refused too, because the parser stores it as floating point. The
    // range is compared as long long: narrowing to int first could turn 4294967297 into 1.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi) {
        Fail(where, fmt::format("'{}' must be a whole number in {}..{}", key, lo, hi));
        return fallback;
    }
    return static_cast<int>(it->get<long long>());
}

std::string SynthReader::String(const nlohmann::json& obj, const char* key, const std::string& fallback,
                                const std::string& where) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) {
        Fail(where, fmt::format("'{}' must be a string", key));
        return fallback;
    }
    return it->get<std::string>();
}

void SynthReader::OnlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> allowed,
                           const std::string& where) {
    for (const auto& item : obj.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            Fail(where, fmt::format("unknown key '{}'", item.key()));
    }
}

bool SynthReader::IsObject(const nlohmann::json& value, const std::string& where) {
    if (value.is_object()) return true;
    Fail(where, "expected an object");
    return false;
}

std::optional<float> SynthReader::NoteFrequency(std::string_view name) {
    // Semitones above C, where an octave begins. A and B come first by letter but lie at the top
    // of their octave, hence 9 and 11.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The length test also makes name[1] readable for the accidental below. Lower-case letters are
    // refused, so 'b' can only mean a flat.
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    const std::string_view octaveText = name.substr(i);
    // "A#" ends here: nothing is left for the octave, and octaveText[0] must not be read.
    if (octaveText.empty()) return std::nullopt;
    int octave = 0;
    bool negative = false;
    std::size_t j = 0;
    if (octaveText[0] == '-') {
        negative = true;
        j = 1;
    }
    // Exactly one digit must remain after the optional minus. "A10" and "A-" both fail on the
    // length, before index j is used.
    if (j + 1 != octaveText.size() || octaveText[j] < '0' || octaveText[j] > '9') return std::nullopt;
    octave = (octaveText[j] - '0') * (negative ? -1 : 1);
    // "A4" gives 12 * 5 + 9 = 69, the 440 Hz reference; "C4" gives 60, nine semitones lower, about
    // 261.6 Hz. An accidental may cross the octave: "Cb4" has semitone -1 and gives 59, the same
    // as "B3".
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

std::optional<float> SynthReader::Frequency(const nlohmann::json& value, const std::string& where) {
    if (value.is_number()) {
        const auto hz = value.get<double>();
        if (std::isfinite(hz) && hz >= 0.0 && hz <= kMaxHz) return static_cast<float>(hz);
        Fail(where, fmt::format("frequency {} is outside 0..{}", hz, kMaxHz));
        return std::nullopt;
    }
    if (value.is_string()) {
        // A note name needs no upper limit check: the highest one accepted, "B#9", is note 132,
        // about 16744 Hz, which is below kMaxHz.
        if (auto hz = NoteFrequency(value.get<std::string>())) return hz;
        Fail(where, fmt::format("'{}' is not a note name", value.get<std::string>()));
        return std::nullopt;
    }
    Fail(where, "a frequency is a number or a note name");
    return std::nullopt;
}

void SynthReader::FrequencyPair(const nlohmann::json& value, float& start, float& end, const std::string& where) {
    if (value.is_array()) {
        if (value.size() != 2) {
            Fail(where, "a frequency slide is [start, end]");
            return;
        }
        // Both ends are parsed before either is stored, so one bad end leaves start and end as the
        // caller had them.
        const auto a = Frequency(value[0], where);
        const auto b = Frequency(value[1], where);
        if (a && b) {
            start = *a;
            end = *b;
        }
        return;
    }
    // A single value sets both ends, which makes the pitch or cutoff constant.
    if (const auto f = Frequency(value, where)) start = end = *f;
}

void SynthReader::ReadEnvelope(const nlohmann::json& obj, Envelope& env, const std::string& where) {
    if (!IsObject(obj, where)) return;
    OnlyKeys(obj, {"a", "d", "s", "r"}, where);
    // Zero passes the range check and is then raised to the minimum, so "a": 0 asks for the
    // shortest attack allowed. The release below works the same way.
    env.attack = std::max(Envelope::kMinAttack, Number(obj, "a", env.attack, 0.0f, 10.0f, where));
    env.decay = Number(obj, "d", env.decay, 0.0f, 10.0f, where);
    env.sustain = Number(obj, "s", env.sustain, 0.0f, 1.0f, where);
    env.release = std::max(Envelope::kMinRelease, Number(obj, "r", env.release, 0.0f, 10.0f, where));
}

void SynthReader::ReadVibrato(const nlohmann::json& obj, ToneParams& tone, const std::string& where) {
    if (!IsObject(obj, where)) return;
    OnlyKeys(obj, {"rate", "depth", "delay"}, where);
    // These fallbacks differ from the zeros in ToneParams: an empty vibrato object gives 5 Hz at
    // 0.2 semitones, while leaving the object out gives no vibrato.
    tone.vibratoRate = Number(obj, "rate", 5.0f, 0.0f, 40.0f, where);
    tone.vibratoDepth = Number(obj, "depth", 0.2f, 0.0f, 12.0f, where);
    tone.vibratoDelay = Number(obj, "delay", 0.0f, 0.0f, 10.0f, where);
}

ToneParams SynthReader::Tone(const nlohmann::json& obj, const std::string& where,
                           std::initializer_list<std::string_view> extra) {
    ToneParams tone;
    if (!IsObject(obj, where)) return tone;
    // The same check as OnlyKeys, repeated on a vector because an initializer_list cannot be
    // extended with the caller's extra keys.
    std::vector<std::string_view> keys = {"wave", "duty",      "freq",     "slide",   "slideTime", "env",   "gain",
                                          "lowpass", "resonance", "highpass", "vibrato", "detune"};
    keys.insert(keys.end(), extra.begin(), extra.end());
    for (const auto& item : obj.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            Fail(where, fmt::format("unknown key '{}'", item.key()));
    }

    const std::string wave = String(obj, "wave", "sine", where);
    if (const auto w = ParseWave(wave)) tone.wave = *w;
    else Fail(where, fmt::format("unknown wave '{}'", wave));
    tone.duty = Number(obj, "duty", 0.5f, 0.05f, 0.95f, where);
    // This must follow the wave, which decides what a missing frequency means: noise gets 0, the
    // other waves keep 440 Hz. The contains test is needed here and below, because operator[] on a
    // const object requires the key to exist.
    if (obj.contains("freq")) FrequencyPair(obj["freq"], tone.freqStart, tone.freqEnd, where + ".freq");
    else if (tone.wave == Waveform::Noise) tone.freqStart = tone.freqEnd = 0.0f;  // white
    const std::string slide = String(obj, "slide", "exp", where);
    if (slide != "exp" && slide != "linear") Fail(where, fmt::format("slide '{}' is neither exp nor linear", slide));
    tone.expSlide = slide == "exp";
    tone.slideTime = Number(obj, "slideTime", 0.0f, 0.0f, 60.0f, where);
    if (obj.contains("env")) ReadEnvelope(obj["env"], tone.env, where + ".env");
    tone.gain = Number(obj, "gain", 1.0f, 0.0f, 4.0f, where);
    if (obj.contains("lowpass")) {
        FrequencyPair(obj["lowpass"], tone.lowpassStart, tone.lowpassEnd, where + ".lowpass");
        // Zero stands for no filter, and the sweep divides by the start value, so a written 0 is
        // an error; leaving the key out turns the filter off. If the pair could not be parsed the
        // zeros remain and this fails too, but the earlier message is the one kept.
        if (tone.lowpassStart <= 0.0f || tone.lowpassEnd <= 0.0f) Fail(where, "a low-pass cutoff must be above 0 Hz");
    }
    tone.resonance = Number(obj, "resonance", 0.707f, 0.3f, 12.0f, where);
    tone.highpass = Number(obj, "highpass", 0.0f, 0.0f, kMaxHz, where);
    if (obj.contains("vibrato")) ReadVibrato(obj["vibrato"], tone, where + ".vibrato");
    tone.detune = Number(obj, "detune", 0.0f, 0.0f, 100.0f, where);
    return tone;
}

}  // namespace gr
