/*
 * Renders step patterns into one loop-long mix. Render reads the song grid and instruments, then
 * RenderTrack handles each track: its text bars become steps, the steps become note events, and
 * NoteCache adds the rendered notes to a track buffer. That buffer is folded to the loop's length,
 * echoed around the loop and added to the mix. Problems go into the shared SynthReader, and an
 * error anywhere makes Render return no samples.
 */
#include "engine/audio/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace gr {
namespace {

constexpr float kSoftHit = 0.55f;

// One cell of the pattern grid; freqs is filled only for Notes, with one entry per chord member.
struct Step {
    enum class Kind { Rest, Tie, Hit, Notes } kind = Kind::Rest;
    float velocity = 1.0f;
    std::vector<float> freqs;
};

// A note or hit with its length in steps, after ties are applied.
struct NoteEvent {
    int startStep = 0;
    int steps = 1;
    float velocity = 1.0f;
    std::vector<float> freqs;  // empty for a hit
};

struct SongGrid {
    float tempo = 120.0f;
    int beatsPerBar = 4;
    int stepsPerBeat = 4;
    int bars = 4;
    float sampleRate = 48000.0f;

    int StepsPerBar() const { return beatsPerBar * stepsPerBeat; }
    // At tempo 120 with 4 steps per beat, a step lasts 60 / 120 / 4 = 0.125 seconds.
    float StepSeconds() const { return 60.0f / tempo / static_cast<float>(stepsPerBeat); }
    // Rounds from the step's absolute position instead of adding up rounded step lengths, so the
    // error never grows along the song. At tempo 120, 4 steps per beat and 48000 samples a second,
    // step 1 starts at 6000 and step 16 at 96000.
    std::size_t StepStart(int step) const {
        return static_cast<std::size_t>(std::llround(step * 60.0 / tempo / stepsPerBeat * sampleRate));
    }
    std::size_t LoopSamples() const { return StepStart(bars * StepsPerBar()); }
};

// Reads one pattern token; nullopt means that some part of it is not a note.
std::optional<Step> ParseToken(const std::string& token) {
    Step step;
    if (token == ".") return step;
    if (token == "-") {
        step.kind = Step::Kind::Tie;
        return step;
    }
    if (token == "x" || token == "X") {
        step.kind = Step::Kind::Hit;
        step.velocity = token == "X" ? 1.0f : kSoftHit;
        return step;
    }
    step.kind = Step::Kind::Notes;
    std::size_t begin = 0;
    // Splits at '+': "C4+E4" yields "C4", then "E4" from index 3, and ends with begin at 6, past
    // the size of 5. The <= means that an empty piece after a trailing '+' still goes to
    // NoteFrequency instead of being skipped.
    while (begin <= token.size()) {
        const std::size_t end = std::min(token.find('+', begin), token.size());
        const auto hz = SynthReader::NoteFrequency(std::string_view(token).substr(begin, end - begin));
        if (!hz) return std::nullopt;
        step.freqs.push_back(*hz);
        begin = end + 1;
    }
    return step;
}

std::vector<Step> ParseBar(const std::string& text, int expected, SynthReader& reader, const std::string& where) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // A bar line is skipped only when it stands alone between spaces; joined to a note, it is
        // parsed as part of that token.
        if (token == "|") continue;
        const auto step = ParseToken(token);
        if (!step) {
            reader.Fail(where, fmt::format("'{}' is not a step", token));
            return {};
        }
        steps.push_back(*step);
    }
    // A wrong count is recorded but the steps are still returned, so the caller has to check the
    // reader before using them.
    if (static_cast<int>(steps.size()) != expected)
        reader.Fail(where, fmt::format("{} steps in a bar of {}", steps.size(), expected));
    return steps;
}

// Joins ties to the note before them. The steps "C4 - . - E4" give C4 at step 0 for 2 steps and E4
// at step 4 for 1 step; the tie after the rest has nothing to hold and is dropped. Because the
// song is already one flat list, a tie can carry a note across a bar line.
std::vector<NoteEvent> ToEvents(const std::vector<Step>& song) {
    std::vector<NoteEvent> events;
    bool open = false;
    for (int i = 0; i < static_cast<int>(song.size()); ++i) {
        const Step& s = song[static_cast<std::size_t>(i)];
        if (s.kind == Step::Kind::Tie) {
            if (open) ++events.back().steps;
            continue;
        }
        open = s.kind != Step::Kind::Rest;
        if (open) events.push_back({i, 1, s.velocity, s.freqs});
    }
    return events;
}

// The bars of one track laid end to end over the whole song, following its "order".
std::vector<Step> TrackSteps(const nlohmann::json& track, const SongGrid& grid, SynthReader& reader,
                             const std::string& where) {
    const auto bars = track.find("bars");
    if (bars == track.end() || !bars->is_array() || bars->empty()) {
        reader.Fail(where, "'bars' must be a list of patterns");
        return {};
    }
    std::vector<std::vector<Step>> patterns;
    for (std::size_t i = 0; i < bars->size(); ++i) {
        const std::string at = fmt::format("{}.bars[{}]", where, i);
        if (!(*bars)[i].is_string()) {
            reader.Fail(at, "a bar is a string of steps");
            return {};
        }
        patterns.push_back(ParseBar((*bars)[i].get<std::string>(), grid.StepsPerBar(), reader, at));
    }
    std::vector<int> order;
    if (const auto o = track.find("order"); o != track.end()) {
        if (!o->is_array() || o->empty()) reader.Fail(where, "'order' must be a list of bar indices");
        else
            for (const auto& index : *o) {
                // The order of these tests matters: the type is checked before the value is
                // converted, and negatives are refused before the conversion to an unsigned index.
                if (!index.is_number_integer() || index.get<int>() < 0 ||
                    index.get<std::size_t>() >= patterns.size()) {
                    reader.Fail(where, "'order' names a bar that does not exist");
                    return {};
                }
                order.push_back(index.get<int>());
            }
    }
    if (order.empty())
        for (int i = 0; i < static_cast<int>(patterns.size()); ++i) order.push_back(i);
    // Patterns may have the wrong length up to here, and one short bar would shift every later
    // step off the grid.
    if (!reader.Ok()) return {};

    std::vector<Step> song;
    for (int bar = 0; bar < grid.bars; ++bar) {
        // The order wraps around: [0, 1, 0, 2] over 8 bars plays 0 1 0 2 0 1 0 2.
        const auto& pattern = patterns[static_cast<std::size_t>(order[static_cast<std::size_t>(bar) % order.size()])];
        song.insert(song.end(), pattern.begin(), pattern.end());
    }
    return song;
}

// A track plays the same few notes over and over, and a note always sounds the same, so each
// distinct note (pitch, length, level) is rendered once and added wherever it occurs.
class NoteCache {
public:
    // Keeps a reference to the tone, which must outlive the cache.
    NoteCache(const ToneParams& tone, float sampleRate, std::uint32_t seed)
        : tone_(tone), sampleRate_(sampleRate), seed_(seed) {}

    void Add(float pitchScale, int steps, float gate, float velocity, std::vector<float>& out, std::size_t at) {
        // The gate is not part of the key, which holds only while it follows from the step count.
        // Within one track, tempo and legato are fixed, so it does; a gate that varied on its own
        // would need to join the key.
        auto [it, fresh] = notes_.try_emplace(std::make_tuple(pitchScale, steps, velocity));
        if (fresh) {
            // The new entry is already counted in size(), so the first distinct note mixes in 1,
            // the next 2. Seeds therefore depend on the order in which distinct notes first occur.
            const ToneNote note{gate, pitchScale, velocity, MixSeed(seed_, static_cast<std::uint32_t>(notes_.size()))};
            RenderTone(tone_, note, sampleRate_, it->second, 0);
        }
        const std::vector<float>& samples = it->second;
        // A note near the end may ring past the loop, so the buffer grows here and FoldTail brings
        // it back.
        if (out.size() < at + samples.size()) out.resize(at + samples.size(), 0.0f);
        for (std::size_t i = 0; i < samples.size(); ++i) out[at + i] += samples[i];
    }

private:
    const ToneParams& tone_;
    float sampleRate_;
    std::uint32_t seed_;
    std::map<std::tuple<float, int, float>, std::vector<float>> notes_;
};

// Wraps everything past the loop onto its start. With a loop of 96000, sample 100000 is added to
// 4000, and sample 200000, from a tail longer than the loop, to 8000. The loop must not be zero.
void FoldTail(std::vector<float>& buffer, std::size_t loop) {
    for (std::size_t i = loop; i < buffer.size(); ++i) buffer[i % loop] += buffer[i];
    buffer.resize(loop);
}

// y[n] = x[n] + feedback * y[n - delay], taken around the loop until the wrapped part settles.
void CircularEcho(std::vector<float>& buffer, std::size_t delay, float feedback, float mix) {
    const std::size_t n = buffer.size();
    // A feedback of zero has no repeats to add, and the logarithm below needs a value above 0 and
    // below 1; RenderTrack limits it to 0.7.
    if (delay == 0 || delay >= n || feedback <= 0.0f) return;
    const std::vector<float> dry = buffer;
    const double perPass = std::floor(static_cast<double>(n) / static_cast<double>(delay));
    // Enough passes for the feedback to decay to 1e-4, plus one. With feedback 0.5 and a delay of
    // a quarter loop, that takes about 13.3 repeats at 4 per pass, so 4 passes plus 1 make 5.
    const int passes = std::max(2, static_cast<int>(std::ceil(std::log(1e-4) / std::log(feedback) / perPass)) + 1);
    std::vector<float> wet(n, 0.0f);
    // Worked one delay-long stretch at a time: each stretch reads only the one before it.
    const auto stretch = [&](std::size_t to, std::size_t from, std::size_t len) {
        float* __restrict y = wet.data() + to;
        const float* __restrict past = wet.data() + from;
        const float* __restrict x = dry.data() + to;
        for (std::size_t i = 0; i < len; ++i) y[i] = x[i] + feedback * past[i];
    };
    for (int p = 0; p < passes; ++p) {
        // The start of the loop takes its past from the last delay samples, which closes the
        // circle; later passes feed it the tail that earlier ones built up.
        stretch(0, n - delay, delay);
        // The last stretch is cut to fit: for n = 10 and delay = 4, the stretches begin at 0, 4
        // and 8, and the last has 2 samples.
        for (std::size_t b = delay; b < n; b += delay) stretch(b, b - delay, std::min(delay, n - b));
    }
    // The wet signal contains the dry one, so the difference is the repeats alone; the dry sound
    // keeps its full level whatever the mix.
    for (std::size_t i = 0; i < n; ++i) buffer[i] = dry[i] + mix * (wet[i] - dry[i]);
}

void RenderTrack(const nlohmann::json& track, const ToneParams& tone, const SongGrid& grid, std::uint32_t seed,
                 std::vector<float>& mix, SynthReader& reader, const std::string& where) {
    reader.OnlyKeys(track, {"instrument", "gain", "legato", "transpose", "bars", "order", "echo"}, where);
    const float gain = reader.Number(track, "gain", 1.0f, 0.0f, 4.0f, where);
    const float legato = reader.Number(track, "legato", 0.85f, 0.05f, 1.0f, where);
    const float transpose = std::exp2(reader.Number(track, "transpose", 0.0f, -48.0f, 48.0f, where) / 12.0f);
    const std::vector<Step> song = TrackSteps(track, grid, reader, where);
    if (!reader.Ok()) return;

    const std::size_t loop = grid.LoopSamples();
    std::vector<float> buffer(loop, 0.0f);
    NoteCache notes(tone, grid.sampleRate, seed);
    for (const NoteEvent& ev : ToEvents(song)) {
        // Two steps of 0.125 seconds with a legato of 0.85 hold the note for 0.2125 seconds.
        const float gate = static_cast<float>(ev.steps) * grid.StepSeconds() * legato;
        const std::size_t at = grid.StepStart(ev.startStep);
        // A hit has no frequency of its own, so only the track's transpose shifts its pitch.
        if (ev.freqs.empty()) notes.Add(transpose, ev.steps, gate, ev.velocity, buffer, at);
        for (float freq : ev.freqs) {
            // A tone starting at 110 Hz needs a scale of 2 to play 220 Hz. A tone without a
            // positive start frequency has nothing to scale from, so it stays at 1 and ignores the
            // transpose.
            const float pitchScale = tone.freqStart > 0.0f ? freq / tone.freqStart * transpose : 1.0f;
            notes.Add(pitchScale, ev.steps, gate, ev.velocity, buffer, at);
        }
    }
    // Has to come before the echo, which takes the buffer's size as the loop's length.
    FoldTail(buffer, loop);

    if (const auto echo = track.find("echo"); echo != track.end() && reader.IsObject(*echo, where + ".echo")) {
        reader.OnlyKeys(*echo, {"beats", "feedback", "mix"}, where + ".echo");
        const float beats = reader.Number(*echo, "beats", 0.75f, 0.0625f, 4.0f, where + ".echo");
        const float feedback = reader.Number(*echo, "feedback", 0.3f, 0.0f, 0.7f, where + ".echo");
        const float wet = reader.Number(*echo, "mix", 0.3f, 0.0f, 1.0f, where + ".echo");
        // At tempo 120 and 48000 samples a second, 0.75 beats are 0.375 seconds, or 18000 samples.
        const auto delay = static_cast<std::size_t>(std::llround(beats * 60.0 / grid.tempo * grid.sampleRate));
        if (delay >= loop) reader.Fail(where + ".echo", "the echo is longer than the loop");
        else CircularEcho(buffer, delay, feedback, wet);
    }
    for (std::size_t i = 0; i < loop; ++i) mix[i] += buffer[i] * gain;
}

}  // namespace

std::vector<float> MusicSynth::Render(const nlohmann::json& params, std::uint32_t seed, float sampleRate,
                                      SynthReader& reader) {
    SongGrid grid;
    grid.sampleRate = sampleRate;
    grid.tempo = reader.Number(params, "tempo", 120.0f, 40.0f, 240.0f, "");
    grid.beatsPerBar = reader.Integer(params, "beatsPerBar", 4, 1, 12, "");
    grid.stepsPerBeat = reader.Integer(params, "stepsPerBeat", 4, 1, 8, "");
    grid.bars = reader.Integer(params, "bars", 4, 1, 64, "");

    std::map<std::string, ToneParams> instruments;
    const auto inst = params.find("instruments");
    if (inst == params.end() || !inst->is_object() || inst->empty()) {
        reader.Fail("", "'instruments' must name at least one tone");
        return {};
    }
    // Every instrument is read, used or not, so a mistake in an unused one still fails the song.
    // No extra keys are allowed, unlike in an effect layer, because timing comes from the pattern.
    for (const auto& item : inst->items())
        instruments[item.key()] = reader.Tone(item.value(), "instruments." + item.key(), {});

    const auto tracks = params.find("tracks");
    if (tracks == params.end() || !tracks->is_array() || tracks->empty()) {
        reader.Fail("", "'tracks' must be a list of tracks");
        return {};
    }
    std::vector<float> mix(grid.LoopSamples(), 0.0f);
    for (std::size_t t = 0; t < tracks->size() && reader.Ok(); ++t) {
        const std::string where = fmt::format("tracks[{}]", t);
        const auto& track = (*tracks)[t];
        if (!reader.IsObject(track, where)) break;
        const std::string name = reader.String(track, "instrument", "", where);
        const auto tone = instruments.find(name);
        if (tone == instruments.end()) {
            reader.Fail(where, fmt::format("no instrument '{}'", name));
            break;
        }
        // The tone is passed by reference into the map, which no longer changes once the tracks
        // are being rendered.
        RenderTrack(track, tone->second, grid, MixSeed(seed, static_cast<std::uint32_t>(t + 1)), mix, reader, where);
    }
    if (!reader.Ok()) return {};
    return mix;
}

}  // namespace gr
