/*
 * Turns a JSON list of segments into the surface line, gaps, bridge spans and finish point of a
 * level. Compile walks the list in order, KindOf names each segment's kind, and Apply checks its
 * values and calls the matching Builder method. The Builder keeps a cursor at the end of the
 * ground so far, and each method starts there and moves it on. The first bad segment stops the
 * work and the partial track is dropped.
 */
#include "track/TrackSegments.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace gr {
namespace {

constexpr float kPi = 3.14159265f;
// Curves are drawn with points about this far apart: fine enough for a wheel, few enough for
// the collision mesh.
constexpr float kSampleStep = 0.3f;

class Builder {
public:
    explicit Builder(float height) : h_(height) {
        // The first point is pushed directly because Point compares with the last one and needs a
        // profile that is not empty.
        out_.profile.push_back({TrackSegments::kStartX, h_});
        x_ = TrackSegments::kBuildEndX;
        Point(x_, h_);
    }

    float X() const { return x_; }
    float H() const { return h_; }

    void Flat(float length) { Point(x_ += length, h_); }

    // Straight from the current height to dy higher, with no rounding: a kicker for jumps.
    void Kicker(float length, float dy) { Point(x_ += length, h_ += dy); }

    // A slope whose steepness grows over `ease` at the start and fades over `ease` at the end,
    // so that a vehicle meets no sharp corner.
    void Ramp(float length, float dy, float ease) {
        // Limiting the ease to half the length keeps the two rounded ends from overlapping, and
        // keeps length - ease above zero for the division below.
        ease = std::clamp(ease, 0.0f, 0.5f * length);
        const float x0 = x_, h0 = h_;
        // Each eased end climbs only half of what the full slope would, so the two together cost
        // one `ease` of length. With length 10, dy 2 and ease 2.5 the slope is 2 / 7.5 = 0.267;
        // the ends rise 0.333 each and the middle 1.333, which adds up to 2.
        const float slope = dy / (length - ease);
        auto height = [&](float u) {
            // Without an ease the formulas below would divide by zero.
            if (ease <= 0.0f) return h0 + dy * u / length;
            if (u < ease) return h0 + slope * u * u / (2.0f * ease);
            if (u > length - ease) {
                const float v = length - u;
                return h0 + dy - slope * v * v / (2.0f * ease);
            }
            return h0 + slope * (0.5f * ease + (u - ease));
        };
        const int n = std::max(1, int(std::ceil(ease / kSampleStep)));
        for (int i = 1; i <= n; ++i) Point(x0 + ease * float(i) / float(n), height(ease * float(i) / float(n)));
        // The straight middle needs no samples: i = 0 places its far end. If the eases meet, or
        // are zero, that point repeats the previous one and Point drops it.
        for (int i = 0; i <= n; ++i) {
            const float u = length - ease + ease * float(i) / float(n);
            Point(x0 + u, height(u));
        }
        // The cursor is set from the start values, so rounding in the samples does not carry into
        // the next segment.
        x_ = x0 + length;
        h_ = h0 + dy;
    }

    // Up by `height` and down again along one cosine wave.
    void Hill(float length, float height) {
        const float x0 = x_, h0 = h_;
        const int n = std::max(8, int(std::ceil(length / kSampleStep)));
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n);
            // The factor runs 0, 0.5, 1, 0.5, 0 at quarters of the length, level at both ends. The
            // cursor height stays unchanged, as the hill ends where it began.
            Point(x0 + length * t, h0 + height * 0.5f * (1.0f - std::cos(2.0f * kPi * t)));
        }
        x_ = x0 + length;
    }

    // A short rounded change of height: the edge of a terrace.
    void Step(float length, float dy) {
        const float x0 = x_, h0 = h_;
        const int n = 6;
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n);
            // Half a cosine wave: level at both ends and at dy / 2 in the middle. A negative dy
            // steps down.
            Point(x0 + length * t, h0 + dy * 0.5f * (1.0f - std::cos(kPi * t)));
        }
        x_ = x0 + length;
        h_ = h0 + dy;
    }

    // No ground from here for `length`; the far edge lies dy higher.
    void Gap(float length, float dy, bool bridged) {
        const float fromX = x_, fromY = h_;
        x_ += length;
        h_ += dy;
        // The profile gets no points inside the gap, only its two edges. From (8, 0.4) a gap of 3
        // with dy 0.5 stores the cut {8, 11} and the next point (11, 0.9).
        out_.gaps.push_back({fromX, x_});
        if (bridged) out_.bridges.push_back({fromX, x_, fromY, h_});
        Point(x_, h_);
    }

    // Moves the result out, so the Builder must not be used afterwards.
    TrackSegments::Result Finish() {
        out_.finish = {x_, h_};
        Point(x_ + TrackSegments::kRunOut, h_);
        return std::move(out_);
    }

private:
    // Keeps x strictly increasing: a point less than about 0.0001 past the last one is dropped,
    // and the earlier point's height stands.
    void Point(float x, float y) {
        if (x > out_.profile.back().x + 1e-4f) out_.profile.push_back({x, y});
    }

    TrackSegments::Result out_;
    float x_ = 0.0f;
    float h_ = 0.0f;
};

// A new kind also needs a branch in Apply, or it would be accepted and add nothing, and a mention
// in Compile's error text.
const char* const kKinds[] = {"flat", "ramp", "kicker", "hill", "bumps", "step", "gap", "bridge"};

std::optional<std::string> KindOf(const Json& segment) {
    std::optional<std::string> kind;
    for (const char* k : kKinds)
        if (segment.contains(k)) {
            if (kind) return std::nullopt;  // two kinds in one segment
            kind = k;
        }
    return kind;
}

// A missing or unusable value silently becomes the fallback, so {"bumps": 3} gives three hills of
// length 2 and height 0.3, spaced 1 apart.
float Number(const Json& segment, const char* name, float fallback) {
    const auto it = segment.find(name);
    if (it == segment.end()) return fallback;
    return JsonFloat(*it).value_or(fallback);  // a number no float holds is not taken
}

// Applies one segment; an error text when its values make no sense.
std::optional<std::string> Apply(Builder& b, const std::string& kind, const Json& s) {
    const Json& main = s[kind];
    const std::optional<float> number = JsonFloat(main);
    if (!number) return fmt::format("\"{}\" needs a number", kind);
    const float value = *number;
    const float dy = Number(s, "dy", 0.0f);
    if (kind == "bumps") {
        constexpr float kMaxBumps = 1000.0f;
        // Written as a negated range so that NaN fails too, and checked before the cast, which is
        // undefined for a float outside int's range.
        if (!(value >= 1.0f && value <= kMaxBumps)) return std::string("bumps need a count from 1 to 1000");
        const int count = int(value);
        const float length = Number(s, "length", 2.0f);
        const float spacing = Number(s, "spacing", 1.0f);
        if (count < 1 || length <= 0.0f || spacing < 0.0f) return std::string("bumps need a count >= 1, a length > 0, a spacing >= 0");
        for (int i = 0; i < count; ++i) {
            // Spacing goes only between bumps: 3 of length 2 with spacing 1 take 8 units.
            if (i > 0 && spacing > 0.0f) b.Flat(spacing);
            b.Hill(length, Number(s, "height", 0.3f));
        }
        return std::nullopt;
    }
    // The Builder relies on this: lengths must be positive for x to advance and for Ramp to
    // divide.
    if (value <= 0.0f) return fmt::format("\"{}\" needs a length > 0", kind);
    // A ramp's default ease is a quarter of its length up to 2.5, so 1 for a length of 4 and 2.5
    // from 10 on.
    if (kind == "flat") b.Flat(value);
    else if (kind == "ramp") b.Ramp(value, dy, Number(s, "ease", std::min(2.5f, 0.25f * value)));
    else if (kind == "kicker") b.Kicker(value, dy);
    else if (kind == "hill") b.Hill(value, Number(s, "height", 1.0f));
    else if (kind == "step") b.Step(value, dy);
    else if (kind == "gap") b.Gap(value, dy, false);
    else if (kind == "bridge") b.Gap(value, dy, true);
    return std::nullopt;
}

}  // namespace

std::optional<float> TrackSegments::Result::HeightAt(float x) const {
    if (profile.size() < 2 || x < profile.front().x || x > profile.back().x) return std::nullopt;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 a = profile[i], b = profile[i + 1];
        // Takes the first stretch that does not end before x, so a shared point belongs to the
        // stretch on its left. Between (8, 0.4) and (11, 0.9), x = 9.5 gives 0.65.
        if (x > b.x) continue;
        const float t = b.x == a.x ? 0.0f : (x - a.x) / (b.x - a.x);
        return a.y + (b.y - a.y) * t;
    }
    return profile.back().y;
}

// An empty list is valid: it gives flat ground from -20 to 33 with the finish at x = 8. `error`
// may be null and is written only on failure; segment numbers in it count from 0.
std::optional<TrackSegments::Result> TrackSegments::Compile(const Json& track, std::string* error) {
    auto fail = [error](std::string message) -> std::optional<Result> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    if (!track.is_object()) return fail("the track is not an object");
    Builder b(Number(track, "height", kStartHeight));
    const auto segments = track.find("segments");
    if (segments == track.end() || !segments->is_array()) return fail("the track has no \"segments\" list");
    for (std::size_t i = 0; i < segments->size(); ++i) {
        const Json& s = (*segments)[i];
        const auto kind = s.is_object() ? KindOf(s) : std::nullopt;
        if (!kind) return fail(fmt::format("segment {}: needs exactly one of flat, ramp, kicker, hill, bumps, step, gap, bridge", i));
        if (auto bad = Apply(b, *kind, s)) return fail(fmt::format("segment {} ({}): {}", i, *kind, *bad));
    }
    return b.Finish();
}

}  // namespace gr
