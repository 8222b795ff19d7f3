/*
 * Tests the two stages that turn a level's JSON into a template. TrackSegments::Compile chains a
 * segment list into a height profile with gaps, bridge spans and a finish point;
 * LevelCompiler::Compile takes a whole level and sets objects, bridges, scenery and the finish
 * along its track. Good input is checked against positions worked out by hand. Bad input must
 * yield an empty optional plus a message, through the error string in the first stage and the log
 * in the second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/LevelCompiler.h"
#include "track/TrackSegments.h"

using namespace gr;

namespace {

// The text must be valid JSON, as the parse result is dereferenced unchecked. A compile failure is
// recorded with its error and an empty Result is returned, because ASSERT_* cannot be used in a
// function that returns a value.
TrackSegments::Result CompileOk(const char* text) {
    std::string error;
    auto result = TrackSegments::Compile(*ParseJson(text), &error);
    EXPECT_TRUE(result.has_value()) << error;
    return result.value_or(TrackSegments::Result{});
}

// Each segment goes on from where the last one ended: heights along the whole list, the gaps it
// cut, the bridge spans it asked for and the finish at its end.
TEST(TrackSegmentsTest, SegmentsChainIntoOneProfileWithGapsBridgesAndTheFinish) {
    // Heights add up from 0.5: the ramp lifts them to 1.5, the hill peaks at 1.5 + 0.6 = 2.1 and
    // comes back down, each bump tops out at 1.7, the kicker ends at 2.0, the gap lands at 1.5 and
    // the step leaves 1.2 for the rest.
    const auto t = CompileOk(R"({"height": 0.5, "segments": [
        {"flat": 2}, {"ramp": 10, "dy": 1.0}, {"hill": 4, "height": 0.6}, {"bumps": 2, "length": 1, "height": 0.2, "spacing": 1},
        {"kicker": 2, "dy": 0.5}, {"gap": 2, "dy": -0.5}, {"step": 0.4, "dy": -0.3}, {"bridge": 5}, {"flat": 3}]})");
    struct Probe {
        float x;
        float height;
    };
    // Build area 8..10, ramp 10..20, hill 20..24 (top at 22), bumps 24..25 and 26..27,
    // kicker 27..29, gap 29..31, step 31..31.4, bridge 31.4..36.4, flat to 39.4.
    const Probe probes[] = {{-20, 0.5f}, {9, 0.5f}, {15, 1.0f}, {20, 1.5f}, {22, 2.1f}, {24.5f, 1.7f}, {25.5f, 1.5f},
                            {28, 1.75f}, {30, 1.75f}, {31.4f, 1.2f}, {33.9f, 1.2f}, {39.4f, 1.2f}, {64.4f, 1.2f}};
    // HeightAt() answers inside a gap too: at x 30, halfway from 2.0 to 1.5, it gives 1.75.
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.x);
        ASSERT_TRUE(t.HeightAt(p.x).has_value());
        EXPECT_NEAR(*t.HeightAt(p.x), p.height, 0.02f);
    }
    // The ground runs on 25 past the finish, 39.4 + 25 = 64.4, and has no height beyond that.
    EXPECT_FALSE(t.HeightAt(64.5f).has_value());
    // One gap comes from the gap segment, the other from the bridge, which cuts the ground it
    // spans. In a gap, x is the start and y the end along the track.
    ASSERT_EQ(t.gaps.size(), 2u);
    EXPECT_NEAR(t.gaps[0].x, 29.0f, 1e-4f);
    EXPECT_NEAR(t.gaps[0].y, 31.0f, 1e-4f);
    ASSERT_EQ(t.bridges.size(), 1u);
    EXPECT_NEAR(t.bridges[0].fromX, 31.4f, 1e-4f);
    EXPECT_NEAR(t.bridges[0].toX, 36.4f, 1e-4f);
    EXPECT_NEAR(t.bridges[0].fromY, 1.2f, 1e-4f);
    EXPECT_NEAR(t.finish.x, 39.4f, 1e-4f);
    EXPECT_NEAR(t.finish.y, 1.2f, 1e-4f);
    for (size_t i = 1; i < t.profile.size(); ++i) EXPECT_GT(t.profile[i].x, t.profile[i - 1].x);
    // The ramp rounds its ends: no corner steeper than its middle.
    EXPECT_LT(*t.HeightAt(10.5f) - 0.5f, 0.02f);
}

// Each list opens with a valid segment 0, so an error naming "segment 1" proves that the index
// counts from zero and points at the culprit. The second case fails because one segment claims two
// kinds.
TEST(TrackSegmentsTest, ABadSegmentIsNamedByItsIndex) {
    const char* cases[] = {R"({"segments": [{"flat": 2}, {"ramp": -1}]})", R"({"segments": [{"flat": 2}, {"hill": 3, "gap": 1}]})",
                           R"({"segments": [{"flat": 2}, {"spiral": 3}]})", R"({"segments": [{"flat": 2}, {"bumps": 0}]})",
                           // found by fuzzing: a count no int holds, and one that would build for ever
                           R"({"segments": [{"flat": 2}, {"bumps": 88888888888888888888888888888888888888888888888888}]})",
                           R"({"segments": [{"flat": 2}, {"bumps": 2147483647}]})",
                           R"({"segments": [{"flat": 2}, {"flat": 1e300}]})"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(TrackSegments::Compile(*ParseJson(text), &error).has_value());
        EXPECT_NE(error.find("segment 1"), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(TrackSegments::Compile(*ParseJson(R"({"height": 1})"), &error).has_value());
}

class LevelCompilerTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so themes added to the library in one do not reach
    // another.
    TemplateLibrary library{GR_CONTENT_DIR};

    Json Compile(const char* text) {
        auto out = LevelCompiler::Compile(*ParseJson(text), "levels/Test", library);
        EXPECT_TRUE(out.has_value());
        return out.value_or(Json());
    }
    // Searches direct children only and returns the first match, or null. The pointer refers into
    // level, so the caller must keep that Json alive.
    static const Json* Child(const Json& level, const std::string& key, const std::string& value) {
        for (const Json& c : level["children"])
            if (c.value(key, std::string()) == value) return &c;
        return nullptr;
    }
};

TEST_F(LevelCompilerTest, ObjectsStandOnTheSurfaceAndBridgesSpanTheirGaps) {
    library.Add("themes/test", *ParseJson(R"({"music": "music_9", "skyTop": [1, 0, 0, 1], "groundTop": [0, 0, 1, 1],
        "scenery": [{"template": "scenery/Test", "every": 5}]})"));
    // The ramp runs from x 10 to 20, the bridge to 26 and the last flat to 30, where the finish
    // stands.
    const Json level = Compile(R"({"name": "Level_T", "theme": "test", "track": {"segments": [{"flat": 2}, {"ramp": 10, "dy": 2},
        {"bridge": 6}, {"flat": 4}]},
        "objects": [{"template": "track/Coin", "x": 20, "height": 1.0, "repeat": 3, "spacing": 2, "overrides": {"Coins": {"count": 5}}},
                    {"template": "track/Enemy", "x": 23, "z": 1.5}]})");
    EXPECT_EQ(level["name"], "Level_T");
    EXPECT_EQ(level["components"][0]["type"], "Level");
    EXPECT_EQ(level["components"][0]["backgroundMusic"], "music_9");
    EXPECT_EQ(level["components"][0]["topColor"], Json::array({1, 0, 0, 1}));
    const Json* track = Child(level, "name", "Track");
    ASSERT_NE(track, nullptr);
    // Both components have a topColor: the Level takes the theme's skyTop, the Track its
    // groundTop.
    EXPECT_EQ((*track)["components"][0]["topColor"], Json::array({0, 0, 1, 1}));
    EXPECT_EQ((*track)["components"][0]["gaps"].size(), 1u);
    std::vector<const Json*> coins;
    for (const Json& c : level["children"])
        if (c.value("template", std::string()) == "track/Coin") coins.push_back(&c);
    ASSERT_EQ(coins.size(), 3u);
    // x 20 is the top of the ramp (2.4); 22 and 24 lie over the bridged gap, on the line across it.
    for (size_t i = 0; i < coins.size(); ++i) {
        // Height is measured from the surface: 2.4 + 1.0 = 3.4 for all three.
        const Json& p = (*coins[i])["position"];
        EXPECT_NEAR(p[0].get<float>(), 20.0f + 2.0f * float(i), 1e-4f);
        EXPECT_NEAR(p[1].get<float>(), 3.4f, 1e-3f);
        EXPECT_EQ((*coins[i])["overrides"]["Coins"]["count"], 5);
    }
    const Json* enemy = Child(level, "template", "track/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NEAR((*enemy)["position"][2].get<float>(), 1.5f, 1e-6f);
    const Json* bridge = Child(level, "template", "track/Bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_NEAR((*bridge)["position"][0].get<float>(), 20.0f, 1e-4f);
    EXPECT_NEAR((*bridge)["overrides"]["BridgeBuilder"]["length"].get<float>(), 6.0f, 1e-4f);
    EXPECT_EQ((*bridge)["overrides"]["BridgeBuilder"]["planks"], 10);
    const Json* finish = Child(level, "name", "Finish");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ((*finish)["template"], "track/Finish");
    EXPECT_NEAR((*finish)["position"][0].get<float>(), 30.0f, 1e-4f);
    const Json* scenery = Child(level, "name", "Scenery");
    ASSERT_NE(scenery, nullptr);
    EXPECT_GE((*scenery)["children"].size(), 8u);
}

// Json without a "track" member comes back unchanged, so a level may also be written as a plain
// template.
TEST_F(LevelCompilerTest, ATemplateWithoutATrackPassesAndABadTrackIsRefused) {
    const Json plain = *ParseJson(R"({"name": "Raw", "components": [{"type": "Level"}]})");
    EXPECT_EQ(*LevelCompiler::Compile(plain, "levels/Raw", library), plain);
    ScopedLogCapture log;
    EXPECT_FALSE(LevelCompiler::Compile(*ParseJson(R"({"track": {"segments": [{"gap": 0}]}})"), "levels/Bad", library).has_value());
    EXPECT_TRUE(log.Contains("levels/Bad"));
    // An object off the end of the ground is left out with a line naming the level.
    const Json level = Compile(R"({"track": {"segments": [{"flat": 2}]}, "objects": [{"template": "track/Coin", "x": 500}]})");
    // The flat ends at x 10, so 500 is far past the ground; the coin is dropped but the level
    // still compiles.
    EXPECT_TRUE(log.Contains("off the track"));
    for (const Json& c : level["children"]) EXPECT_NE(c.value("template", std::string()), "track/Coin");
}

// A number a level file cannot mean is refused with one line naming the member, and the level
// is not built at all: no undefined conversion (1e20 into an int), no row that fills memory.
TEST_F(LevelCompilerTest, OutOfRangeNumbersRefuseTheLevelWithOneLineNamingTheMember) {
    // 1e39 is a valid double but above the largest float, about 3.4e38.
    library.Add("themes/wide", *ParseJson(R"({"scenery": [{"template": "scenery/Test", "every": 1e39}]})"));
    struct Case {
        const char* level;
        const char* line;
    };
    // level holds JSON members without the outer braces; line is text the logged problem must
    // contain. Limits are tighter than the types: a repeat of 2000000000 fits an int, yet is
    // refused. With spacing 0 that row never leaves the track, so only the cap on repeat can stop
    // it.
    const Case cases[] = {
        {R"("objects": [{"template": "track/Coin", "x": 10}, {"template": "track/Coin", "x": 10, "repeat": 1e20}])",
         "levels/Bad.json: objects[1].repeat must be a whole number from 1 to 1000"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "repeat": 2000000000, "spacing": 0}])", "objects[0].repeat"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "repeat": 0}])", "objects[0].repeat"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "repeat": "3"}])", "objects[0].repeat"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "repeat": 2, "spacing": 1e20}])", "objects[0].spacing must be a number"},
        {R"("objects": [{"template": "track/Coin", "x": 1e300}])", "objects[0].x"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "height": -1e39}])", "objects[0].height"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "z": 1e6}])", "objects[0].z"},
        {R"("objects": [{"template": "track/Coin", "x": 10, "overrides": {"Coins": {"count": 1e30}}}])",
         "objects[0].overrides.Coins.count must be a whole number"},
        {R"("theme": "wide")", "levels/Bad.json: themes/wide.json: scenery[0].every"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ScopedLogCapture log;
        const std::string text = std::string(R"({"track": {"segments": [{"flat": 40}]}, )") + c.level + "}";
        EXPECT_FALSE(LevelCompiler::Compile(*ParseJson(text), "levels/Bad", library).has_value());
        // The log is captured anew for each case, so the count is this case's own; ASSERT also
        // keeps the index below in bounds.
        ASSERT_EQ(log.Sink().Problems().size(), 1u);
        EXPECT_NE(log.Sink().Problems()[0].find(c.line), std::string::npos) << log.Sink().Problems()[0];
    }
    // A track so long that the scenery could not be spaced along it.
    ScopedLogCapture log;
    EXPECT_FALSE(LevelCompiler::Compile(*ParseJson(R"({"track": {"segments": [{"flat": 1e30}]}})"), "levels/Long", library));
    EXPECT_TRUE(log.Contains("levels/Long.json: track must end within"));
    // The longest row is still built, all of it.
    const Json level = Compile(R"({"track": {"segments": [{"flat": 40}]},
        "objects": [{"template": "track/Coin", "x": 10, "repeat": 1000, "spacing": 0.01}]})");
    // The last coin stands at 10 + 999 * 0.01 = 19.99, well before the flat ends at 48, so none is
    // dropped for lack of ground.
    int coins = 0;
    for (const Json& c : level["children"]) coins += c.value("template", std::string()) == "track/Coin";
    EXPECT_EQ(coins, 1000);
}

}  // namespace
