#pragma once
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Tone.h"

namespace gr {

// Reads clip parameter files without throwing. The first problem is kept (with the place it was
// found) and every later read returns its fallback, so a caller checks Ok() once at the end.
class SynthReader {
public:
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    void Fail(const std::string& where, const std::string& what);

    // A missing key gives the fallback; a present one must be a number within lo..hi.
    float Number(const nlohmann::json& obj, const char* key, float fallback, float lo, float hi,
                 const std::string& where);
    int Integer(const nlohmann::json& obj, const char* key, int fallback, int lo, int hi, const std::string& where);
    std::string String(const nlohmann::json& obj, const char* key, const std::string& fallback,
                       const std::string& where);
    // Every member of obj must be one of the allowed keys: a misspelt key is an error, not a default.
    void OnlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> allowed, const std::string& where);
    bool IsObject(const nlohmann::json& value, const std::string& where);

    // A tone: "wave", "duty", "freq", "slide", "slideTime", "env", "gain", "lowpass", "resonance",
    // "highpass", "vibrato", "detune", plus any extra keys the caller allows (layer timing).
    ToneParams Tone(const nlohmann::json& obj, const std::string& where, std::initializer_list<std::string_view> extra);

    // "A4" = 440 Hz; sharps with '#', flats with 'b'; octave -1..9.
    static std::optional<float> NoteFrequency(std::string_view name);

private:
    // A frequency is a number in Hz or a note name; a pair gives a start and an end.
    void FrequencyPair(const nlohmann::json& value, float& start, float& end, const std::string& where);
    std::optional<float> Frequency(const nlohmann::json& value, const std::string& where);
    void ReadEnvelope(const nlohmann::json& obj, Envelope& env, const std::string& where);
    void ReadVibrato(const nlohmann::json& obj, ToneParams& tone, const std::string& where);

    std::string error_;
};

}  // namespace gr
