/*
 * Checks the game's generated looks without drawing: meshes by vertices, colours and bounds,
 * particle effects by the billboards they give after a short run. The last test walks the JSON
 * content, gathers shape and preset names in two sets, and looks them up among the engine
 * primitives and in the registries. That lookup depends on the game's components having been
 * registered first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "engine/core/Json.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ShapeRegistry.h"
#include "game/Effects.h"
#include "game/GameComponents.h"
#include "support/MeshChecks.h"
#include "track/PropMeshes.h"
#include "vehicle/PartMeshes.h"

namespace gr {
namespace {

TEST(GameLooks, ShapesAreFlatShadedAndWoundOutwards) {
    ExpectWellFormedShapes({
        {"wheel", [] { return PartMeshes::Wheel(0.5f, 0.3f, 16); }, true, true},
        {"rock", [] { return PropMeshes::Rock(1.0f, 0.2f, 7); }, true, true},
        {"coin", [] { return PropMeshes::Coin(0.4f, 0.08f); }, true, true},
        {"propeller", [] { return PartMeshes::Propeller(3, 0.6f, 0.1f); }, false, false},
        {"figure", [] { return PropMeshes::Figure(1.8f); }, false, false},
        {"arch", [] { return PropMeshes::FinishArch(6, 4); }, false, false},
        {"flag", [] { return PropMeshes::Flag(2, {1, 0.6f}); }, false, false},
    });
}

TEST(GameLooks, WheelHubShowsTwoColoursSoSpinIsVisible) {
    Mesh wheel = PartMeshes::Wheel(0.5f, 0.3f, 16, palette::Tire, palette::Hub, palette::HubDark);
    // Tuples are used because glm vectors have no ordering for std::set; equal colours fall
    // together.
    std::set<std::tuple<float, float, float>> capColours;
    for (std::size_t i = 0; i < wheel.VertexCount(); ++i) {
        // The wheel is 0.3 wide, so its side lies at z = 0.15; 0.151 keeps only what lies beyond
        // it, and the normal picks faces towards +z.
        if (wheel.normals[i].z > 0.99f && wheel.positions[i].z > 0.151f) {  // the hub cap stands proud
            capColours.insert({wheel.colors[i].x, wheel.colors[i].y, wheel.colors[i].z});
        }
    }
    // A cap of one colour would look still while turning.
    EXPECT_EQ(capColours.size(), 2u);
    // The axle is z: the wheel is round in x and y.
    glm::vec3 size = wheel.ComputeBounds().Size();
    // The diameter is twice the radius of 0.5.
    EXPECT_NEAR(size.x, 1.0f, 1e-3f);
    EXPECT_NEAR(size.y, 1.0f, 1e-3f);
    EXPECT_LT(size.z, 0.5f);
}

TEST(GameLooks, FigurePartsStackFromFeetToHead) {
    std::vector<FigurePart> parts = PropMeshes::FigureParts(1.8f);
    std::map<std::string, FigurePart> byName;
    // Parts sharing a name would overwrite each other, and the count of six below would then fail.
    for (FigurePart& p : parts) byName[p.name] = p;
    ASSERT_EQ(byName.size(), 6u);
    // Checked before the lookups below, since operator[] would add an empty part for a missing
    // name.
    for (const char* name : {"LegL", "LegR", "Torso", "ArmL", "ArmR", "Head"}) ASSERT_TRUE(byName.count(name)) << name;
    EXPECT_LT(byName["LegL"].offset.y, byName["Torso"].offset.y);
    EXPECT_LT(byName["Torso"].offset.y, byName["Head"].offset.y);
    EXPECT_LT(byName["ArmL"].offset.x, 0.0f);
    EXPECT_GT(byName["ArmR"].offset.x, 0.0f);
    Bounds whole = PropMeshes::Figure(1.8f).ComputeBounds();
    // The feet stand on y = 0, so the top of the bounds is the figure's height of 1.8, give or
    // take 0.05.
    EXPECT_NEAR(whole.min.y, 0.0f, 1e-3f);
    EXPECT_NEAR(whole.max.y, 1.8f, 0.05f);
}

TEST(GameLooks, EffectsProduceBillboardsOfTheirShape) {
    struct Case {
        ParticleSettings settings;
        ParticleShape shape;
    };
    const Case cases[] = {{Effects::MergePuff(), ParticleShape::Soft},
                          {Effects::SpeedStreaks(), ParticleShape::Streak},
                          {Effects::Confetti(), ParticleShape::Square}};
    for (const Case& c : cases) {
        ParticleEmitter e(c.settings);
        e.Play();
        // Ten updates of 0.02 run the effect for 0.2 seconds, so there are particles to look at.
        for (int i = 0; i < 10; ++i) e.Update(0.02f);
        std::vector<ParticleBillboard> out;
        e.AppendBillboards(out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.size(), e.Particles().size());
        for (const ParticleBillboard& b : out) {
            EXPECT_EQ(b.shape, c.shape);
            // Compares two conditions: streaks must have a stretch and the other shapes must have
            // none.
            EXPECT_EQ(glm::length(b.stretch) > 0.0f, c.shape == ParticleShape::Streak);
        }
    }
}

// Walks the JSON depth first and only adds to the sets, so one pair can gather names from many
// files.
void CollectNamed(const Json& j, std::set<std::string>& shapes, std::set<std::string>& presets) {
    if (j.is_object()) {
        // value() works only on objects, hence the check around it; a shape that is missing or not
        // a string is passed over.
        if (j.value("type", std::string()) == "MeshRenderer" && j.contains("shape") && j["shape"].is_string())
            shapes.insert(j["shape"].get<std::string>());
        if (j.value("type", std::string()) == "ParticleSystem" && j.contains("preset") && j["preset"].is_string())
            presets.insert(j["preset"].get<std::string>());
    }
    // Arrays and objects are both entered; plain values end the recursion.
    if (j.is_structured())
        for (const Json& child : j) CollectNamed(child, shapes, presets);
}

// Every shape and effect the content names is either an engine primitive or one the game
// registers: a look missing from the registration would draw as a plain box or not at all.
TEST(GameLooks, EveryShapeAndEffectInContentIsKnown) {
    RegisterGameComponents();  // the looks, and effects registered by the subsystems themselves
    std::set<std::string> shapes, presets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GR_CONTENT_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::stringstream ss;
        ss << in.rdbuf();
        if (auto json = ParseJson(ss.str())) CollectNamed(*json, shapes, presets);
    }
    const std::set<std::string> primitives = {"box", "beveledBox", "quad", "cylinder", "sphere"};
    // Without this, an empty scan would let the loops below pass with nothing checked.
    EXPECT_TRUE(shapes.count("wheel") && shapes.count("coin")) << "the scan found the content";
    for (const std::string& s : shapes) EXPECT_TRUE(primitives.count(s) || ShapeRegistry::Find(s)) << s;
    // An empty preset name is left out of the lookup.
    presets.erase("");
    for (const std::string& p : presets) EXPECT_NE(ParticlePresets::Find(p), nullptr) << p;
}

}  // namespace
}  // namespace gr
