#pragma once
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Json.h"

namespace gr {

// A level's ground written as a list of segments instead of raw points (docs/levels.md). Every
// track begins with the flat build area from kStartX to kBuildEndX at the start height; the
// segments follow one after the other, each going on from where the previous one ended; the
// finish stands where the last segment ends, and a flat run-out of kRunOut goes on past it.
class TrackSegments {
public:
    static constexpr float kStartX = -20.0f;
    static constexpr float kBuildEndX = 8.0f;
    static constexpr float kStartHeight = 0.4f;
    static constexpr float kRunOut = 25.0f;

    // A gap that a bridge spans, with the heights of its two edges.
    struct Span {
        float fromX = 0.0f, toX = 0.0f;
        float fromY = 0.0f, toY = 0.0f;
    };

    struct Result {
        std::vector<glm::vec2> profile;  // what Track.profile takes
        std::vector<glm::vec2> gaps;     // what Track.gaps takes (from x, to x)
        std::vector<Span> bridges;
        glm::vec2 finish{0.0f};          // on the surface where the last segment ends

        // Surface height at x; over a gap, the straight line between its two edges.
        std::optional<float> HeightAt(float x) const;
    };

    // The segment list {"height": h, "segments": [...]}; an error names the bad segment.
    static std::optional<Result> Compile(const Json& track, std::string* error = nullptr);
};

}  // namespace gr
