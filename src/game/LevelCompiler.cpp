#include "game/LevelCompiler.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Saturate.h"
#include "engine/core/Template.h"
#include "track/Enemy.h"
#include "track/TrackSegments.h"

namespace gr {
namespace {

// Planks of a bridge: about one per this many metres.
constexpr float kPlankPitch = 0.6f;
// Positions, heights and spacings in a level file lie within this many metres of the origin, and
// the track ends before it: beyond, a float no longer tells one prop's place from the next one's
// (the scenery loop would stop advancing).
constexpr float kFar = 100000.0f;
// One row of the same object ("repeat"); a longer row is a typing error, not a level.
constexpr int kMaxRepeat = 1000;

// Reads the numbers of a level file. A member that is there but is not a number of its range is
// remembered, by its place in the file ("objects[2].repeat"), and the caller refuses the file
// with that one line; a missing member takes its default.
class NumberReader {
public:
    float Float(const Json& e, const std::string& where, const char* key, float fallback, float lo, float hi) {
        const auto it = e.find(key);
        if (it == e.end()) return fallback;
        const std::optional<float> f = JsonFloat(*it);
        if (f && *f >= lo && *f <= hi) return *f;
        Fail(fmt::format("{}.{} must be a number from {} to {}", where, key, lo, hi));
        return fallback;
    }
    int Int(const Json& e, const std::string& where, const char* key, int fallback, int lo, int hi) {
        const auto it = e.find(key);
        if (it == e.end()) return fallback;
        const std::optional<int> n = JsonInt(*it);
        if (n && *n >= lo && *n <= hi) return *n;
        Fail(fmt::format("{}.{} must be a whole number from {} to {}", where, key, lo, hi));
        return fallback;
    }
    void Fail(std::string message) {
        if (!error_) error_ = std::move(message);
    }
    const std::optional<std::string>& Error() const { return error_; }

private:
    std::optional<std::string> error_;
};

// Only the type is checked: a value that is missing or not an array gives the fallback, while an
// array of any length is passed on.
Json Colour(const Json& theme, const char* name, const Json& fallback) {
    const auto it = theme.find(name);
    return it != theme.end() && it->is_array() ? *it : fallback;
}

// The theme named by the level, with the level's own values laid over it.
Json ThemeOf(const Json& source, const std::string& path, TemplateLibrary& library) {
    Json theme = Json::object();
    if (source.contains("theme") && source["theme"].is_string()) {
        const std::string name = "themes/" + source["theme"].get<std::string>();
        if (const Template* t = library.Get(name)) theme = t->Data();
        else Log::Warning("{}: no theme {}", path, name);
    }
    // Runs after the theme is loaded, since loading replaces the whole object. Only these six keys
    // can be overridden by a level; scenery and theme objects come from the theme alone.
    for (const char* key : {"music", "skyTop", "skyBottom", "groundTop", "groundBand", "groundSide"})
        if (source.contains(key)) theme[key] = source[key];
    return theme;
}

Json LevelComponent(const Json& theme) {
    return Json{{"type", "Level"},
                {"backgroundMusic", theme.value("music", std::string("music_1"))},
                {"topColor", Colour(theme, "skyTop", Json::array({0.33, 0.62, 0.95, 1.0}))},
                {"bottomColor", Colour(theme, "skyBottom", Json::array({0.86, 0.94, 1.0, 1.0}))},
                {"skyboxMaterial", "/Sky"}};
}

Json Points(const std::vector<glm::vec2>& points) {
    Json out = Json::array();
    // Rounds to three decimals, so 1.23456 is written as 1.235.
    for (const glm::vec2& p : points) out.push_back(Json::array({std::round(p.x * 1000.0f) / 1000.0f, std::round(p.y * 1000.0f) / 1000.0f}));
    return out;
}

constexpr double kTrackWidth = 6.0;

// Metres of land drawn behind the track's back edge that reach past the theme's farthest
// scenery, which otherwise stands over the sky. The track caps the depth it draws.
double BackdropOf(const Json& theme) {
    constexpr double kBackEdge = 0.5 * kTrackWidth, kPastFarthest = 4.0;
    double farthest = 0.0;
    if (theme.contains("scenery") && theme["scenery"].is_array())
        for (const Json& kind : theme["scenery"])
            if (kind.is_object() && kind.contains("z") && kind["z"].is_array())
                for (const Json& z : kind["z"])
                    if (z.is_number()) farthest = std::max(farthest, z.get<double>());
    return farthest > kBackEdge ? farthest - kBackEdge + kPastFarthest : 0.0;
}

Json TrackObject(const TrackSegments::Result& track, const Json& theme) {
    Json component{{"type", "Track"},
                   {"profile", Points(track.profile)},
                   {"width", kTrackWidth},
                   {"backdrop", BackdropOf(theme)},
                   {"bottomY", -6.0},
                   {"topColor", Colour(theme, "groundTop", Json::array({0.4863, 0.7961, 0.3569, 1.0}))},
                   {"bandColor", Colour(theme, "groundBand", Json::array({0.3529, 0.6588, 0.2706, 1.0}))},
                   {"sideColor", Colour(theme, "groundSide", Json::array({0.7882, 0.5569, 0.3529, 1.0}))}};
    if (!track.gaps.empty()) component["gaps"] = Points(track.gaps);
    return Json{{"name", "Track"}, {"components", Json::array({component})}};
}

Json FinishObject(glm::vec2 at) {
    return Json{{"template", "track/Finish"}, {"name", "Finish"}, {"position", {at.x, at.y, 0.0}}};
}

// The bridge starts at the near end of the span, and its rise is negative when the far end is
// lower. A length of 6 gives 6 / 0.6 = 10 planks; a length of 0.5 rounds to 1 and is raised to 2.
Json BridgeObject(const TrackSegments::Span& span) {
    const float length = span.toX - span.fromX;
    return Json{{"template", "track/Bridge"},
                {"position", {span.fromX, span.fromY, 0.0}},
                {"overrides",
                 {{"BridgeBuilder",
                  {{"length", length}, {"rise", span.toY - span.fromY}, {"planks", std::max(2, int(std::lround(length / kPlankPitch)))}}}}}};
}

// One entry of "objects": a template at x along the track, `height` above the surface there,
// repeated `repeat` times `spacing` apart. False when the entry cannot be placed.
bool PlaceObjects(const Json& e, const std::string& where, const TrackSegments::Result& track, Json& children,
                  const std::string& path, NumberReader& numbers) {
    if (!e.is_object() || !e.contains("template") || !e["template"].is_string() || !e.contains("x") || !e["x"].is_number()) {
        Log::Warning("{}: an object needs \"template\" and \"x\": {}", path, e.dump(-1, ' ', false, Json::error_handler_t::replace));
        return false;
    }
    const float x0 = numbers.Float(e, where, "x", 0.0f, -kFar, kFar);
    const int repeat = numbers.Int(e, where, "repeat", 1, 1, kMaxRepeat);
    const float spacing = numbers.Float(e, where, "spacing", 1.5f, -kFar, kFar);
    const float height = numbers.Float(e, where, "height", 0.0f, -kFar, kFar);
    const float z = numbers.Float(e, where, "z", 0.0f, -kFar, kFar);
    if (e.contains("overrides") && e["overrides"].is_object() && e["overrides"].contains("Coins") &&
        e["overrides"]["Coins"].is_object())
        numbers.Int(e["overrides"]["Coins"], where + ".overrides.Coins", "count", 0, std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max());
    if (numbers.Error()) return false;
    for (int i = 0; i < repeat; ++i) {
        const float x = x0 + spacing * float(i);
        const std::optional<float> ground = track.HeightAt(x);
        if (!ground) {
            Log::Warning("{}: {} at x {} lies off the track", path, e["template"].get<std::string>(), x);
            return false;
        }
        Json o{{"template", e["template"]}, {"position", {x, *ground + height, z}}};
        for (const char* key : {"name", "rotation", "scale", "overrides"})
            if (e.contains(key)) o[key] = e[key];
        children.push_back(std::move(o));
    }
    return true;
}

// What an object pays when the vehicle takes it: the count of a coin, an enemy's reward; read
// from the object's own values, then its template's.
int PayOf(const Json& placed, TemplateLibrary& library) {
    const Template* tpl = library.Get(placed.value("template", std::string()));
    if (!tpl) return 0;
    int pay = 0;
    for (const Json& c : tpl->Data().value("components", Json::array())) {
        const std::string type = c.value("type", std::string());
        if (type == "Enemy") pay += Enemy::kReward;
        // A count no int holds is the template's own error, reported when it is built.
        if (type == "Coins" && c.contains("count")) pay = SaturatingAdd(pay, JsonInt(c["count"]).value_or(0));
    }
    // The level's own override was range-checked when the entry was placed.
    if (placed.contains("overrides") && placed["overrides"].is_object() && placed["overrides"].contains("Coins") &&
        placed["overrides"]["Coins"].is_object() && placed["overrides"]["Coins"].contains("count"))
        pay = JsonInt(placed["overrides"]["Coins"]["count"]).value_or(0);
    return pay;
}

// Small deterministic noise, so the scenery of a level looks the same on every load.
class Jitter {
public:
    explicit Jitter(const std::string& seed) {
        // The cast gives bytes above 127 the same value whether char is signed or not, so a path
        // seeds the same sequence on every platform.
        for (char c : seed) state_ = state_ * 31u + std::uint32_t(static_cast<unsigned char>(c));
    }
    float Between(float a, float b) {
        state_ = state_ * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly and give a fraction below 1. If they hold 8388608
        // the fraction is 0.5, and Between(0.7, 1.3) returns about 1.0.
        return a + (b - a) * float(state_ >> 8) / float(1u << 24);
    }

private:
    std::uint32_t state_ = 2166136261u;
};

// The theme's scenery behind the track: each kind every `every` metres (jittered), at a depth
// within `z`, sunk a little so its foot hides behind the track's front.
// `themeFile` names the file the scenery comes from, for an error line.
Json Scenery(const Json& theme, const std::string& themeFile, const TrackSegments::Result& track, const std::string& path,
             NumberReader& numbers) {
    Json group{{"name", "Scenery"}, {"children", Json::array()}};
    if (!theme.contains("scenery") || !theme["scenery"].is_array()) return group;
    Jitter jitter(path);
    const float from = TrackSegments::kStartX + 4.0f;
    const float to = track.profile.back().x - 2.0f;
    for (std::size_t k = 0; k < theme["scenery"].size(); ++k) {
        const Json& kind = theme["scenery"][k];
        if (!kind.is_object() || !kind.contains("template")) continue;
        const std::string where = themeFile + ".json: scenery[" + std::to_string(k) + "]";
        const float every = std::max(1.0f, numbers.Float(kind, where, "every", 8.0f, -kFar, kFar));
        const float height = numbers.Float(kind, where, "height", -0.4f, -kFar, kFar);
        if (numbers.Error()) return group;
        const glm::vec2 depth = JsonVec2(kind.value("z", Json::array({6.0, 14.0})), glm::vec2(6.0f, 14.0f));
        const glm::vec2 scale = JsonVec2(kind.value("scale", Json::array({0.8, 1.25})), glm::vec2(0.8f, 1.25f));
        for (float x = from + jitter.Between(0.0f, every); x < to; x += every * jitter.Between(0.7f, 1.3f)) {
            const float s = jitter.Between(scale.x, scale.y);
            const float y = track.HeightAt(x).value_or(0.0f) + height;
            group["children"].push_back(Json{{"template", kind["template"]},
                                             {"position", {x, y, jitter.Between(depth.x, depth.y)}},
                                             {"rotation", {0.0, jitter.Between(0.0f, 360.0f), 0.0}},
                                             {"scale", {s, s, s}}});
        }
    }
    return group;
}

}  // namespace

std::optional<Json> LevelCompiler::Compile(const Json& source, const std::string& path, TemplateLibrary& library) {
    if (!source.is_object() || !source.contains("track")) return source;
    std::string error;
    const std::optional<TrackSegments::Result> track = TrackSegments::Compile(source["track"], &error);
    if (!track) {
        Log::Error("{}: {}", path, error);
        return std::nullopt;
    }
    if (!(track->profile.back().x <= kFar)) {
        Log::Error("{}.json: track must end within {} m", path, kFar);
        return std::nullopt;
    }
    const Json theme = ThemeOf(source, path, library);
    Json children = Json::array({TrackObject(*track, theme), FinishObject(track->finish)});
    for (const TrackSegments::Span& span : track->bridges) children.push_back(BridgeObject(span));
    NumberReader numbers;
    if (source.contains("objects") && source["objects"].is_array())
        for (std::size_t i = 0; i < source["objects"].size(); ++i)
            PlaceObjects(source["objects"][i], "objects[" + std::to_string(i) + "]", *track, children, path, numbers);
    if (theme.contains("objects") && theme["objects"].is_array())
        for (const Json& e : theme["objects"]) children.push_back(e);
    const bool themed = source.contains("theme") && source["theme"].is_string();
    const std::string themeFile = themed ? "themes/" + source["theme"].get<std::string>() : path;
    children.push_back(Scenery(theme, themeFile, *track, path, numbers));
    if (numbers.Error()) {
        // The whole level or none of it: a scene never loads with part of its file left out.
        Log::Error("{}.json: {}", path, *numbers.Error());
        return std::nullopt;
    }
    int coinsOnTrack = 0;
    for (const Json& c : children)
        if (c.contains("template")) coinsOnTrack = SaturatingAdd(coinsOnTrack, PayOf(c, library));
    const std::string name = source.value("name", Template(path, Json()).Name());
    return Json{{"name", name},
                {"components", Json::array({LevelComponent(theme), Json{{"type", "LevelStars"}, {"coinsOnTrack", coinsOnTrack}}})},
                {"children", children}};
}

void LevelCompiler::Install() {
    TemplateLibrary::SetCompiler("levels", &LevelCompiler::Compile);
    TemplateLibrary::SetCompiler("testlevels", &LevelCompiler::Compile);
}

}  // namespace gr
