/*
 * Checks the data that passes from the engine to a renderer, without a graphics device. FrameDesc
 * gathers overlay items, meshes and sky colours for one frame; Material supplies colours by name;
 * MeshRegistry hands out mesh ids with versions that tell a backend when to upload again.
 * NullRenderer takes a finished frame and counts what it asks for. Misuse, such as an unknown mesh
 * id, is expected to end in a log line, which ScopedLogCapture collects for the test to inspect.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/NullRenderer.h"

namespace gr {
namespace {

TEST(FrameDesc, ClipsNestAsIntersectionsAndApplyOnlyWhilePushed) {
    FrameDesc f;
    f.AddRoundedRect({{0, 0}, {10, 10}}, palette::UiButton, 2);
    f.PushClip({{0, 0}, {100, 100}});
    // Only the part inside the outer clip remains: (50,20)-(200,80) within (0,0)-(100,100) gives
    // (50,20)-(100,80), which the icon must carry.
    f.PushClip({{50, 20}, {200, 80}});
    f.AddIcon(IconKind::Coin, {{60, 30}, {90, 60}}, palette::Yellow);
    f.PopClip();
    f.AddText("x", {{0, 0}, {10, 10}}, 20, palette::UiText);
    f.PopClip();
    f.AddCircle({5, 5}, 5, palette::Red);
    ASSERT_EQ(f.overlay.size(), 4u);
    EXPECT_FALSE(f.overlay[0].clipped);
    EXPECT_TRUE(f.overlay[1].clipped);
    EXPECT_EQ(f.overlay[1].clip.min, glm::vec2(50, 20));
    EXPECT_EQ(f.overlay[1].clip.max, glm::vec2(100, 80));
    // The text was added after the inner clip was popped, so it carries the outer one at its full
    // size.
    EXPECT_EQ(f.overlay[2].clip.max, glm::vec2(100, 100));
    EXPECT_FALSE(f.overlay[3].clipped);
    EXPECT_FLOAT_EQ(f.overlay[3].cornerRadius, 5.0f);  // a circle is a fully rounded square

    ScopedLogCapture capture;
    // Both clips are already popped, so there is nothing left to take off; the call must be
    // reported in the log.
    f.PopClip();
    EXPECT_TRUE(capture.Contains("PopClip"));
    EXPECT_TRUE(PixelRect({{0, 0}, {10, 10}}).Intersect({{20, 20}, {30, 30}}).Empty());
}

TEST(FrameDesc, CornerRadiusIsClampedToHalfTheShortSide) {
    FrameDesc f;
    // The short side is 40, so 500 is cut to 20, the radius at which the short ends become half
    // circles.
    f.AddRoundedRect({{0, 0}, {100, 40}}, palette::UiButton, 500);
    EXPECT_FLOAT_EQ(f.overlay[0].cornerRadius, 20.0f);
}

TEST(FrameDesc, SkyComesFromTheSkyMaterialColours) {
    Material sky = Material::Sky();
    sky.SetColor("_TopColor", glm::vec4(0.1f, 0.2f, 0.3f, 1));
    sky.SetColor("_BottomColor", glm::vec4(0.9f, 0.8f, 0.7f, 1));
    FrameDesc f;
    f.SetSky(sky);
    EXPECT_EQ(f.sky.top, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(f.sky.bottom, glm::vec4(0.9f, 0.8f, 0.7f, 1));
}

TEST(Material, UnsetColourReadsAsFallbackAndIsReportedOnce) {
    Material m("Block", palette::Orange);
    EXPECT_EQ(m.BaseColor(), palette::Orange);
    EXPECT_TRUE(m.HasColor("_Color"));
    ScopedLogCapture capture;
    EXPECT_EQ(m.GetColor("_Tint", palette::Red), palette::Red);
    // Same name, other fallback: white comes back, so the red of the first call was not stored in
    // the material. One log line for the two calls shows that the report is made per name.
    EXPECT_EQ(m.GetColor("_Tint"), glm::vec4(1.0f));
    EXPECT_EQ(capture.Sink().Lines().size(), 1u);
    m.SetColor("_Tint", palette::Blue);
    EXPECT_EQ(m.GetColor("_Tint"), palette::Blue);
}

TEST(MeshRegistry, IdsAreStableAndReplaceBumpsTheVersion) {
    MeshRegistry r;
    MeshId box = r.Add(MeshFactory::Box({1, 1, 1}, palette::Orange), "box");
    MeshId wheel = r.Add(MeshFactory::Cylinder(0.5f, 0.3f, 16, palette::Blue, palette::Yellow), "wheel");
    EXPECT_NE(box, kInvalidMesh);
    EXPECT_NE(box, wheel);
    EXPECT_EQ(r.Find("wheel"), wheel);
    EXPECT_EQ(r.Find("nothing"), kInvalidMesh);
    EXPECT_EQ(r.Get(kInvalidMesh), nullptr);
    EXPECT_EQ(r.Get(99), nullptr);
    std::uint32_t v = r.Version(box);
    ASSERT_TRUE(r.Replace(box, MeshFactory::Box({2, 2, 2}, palette::Orange)));
    EXPECT_GT(r.Version(box), v);
    EXPECT_EQ(r.Get(box)->ComputeBounds().Size(), glm::vec3(2.0f));
    ScopedLogCapture capture;
    EXPECT_FALSE(r.Replace(42, Mesh{}));
    EXPECT_TRUE(capture.Contains("42"));
    // A malformed mesh is kept (its id stays valid) but never handed to a backend.
    Mesh broken = MeshFactory::Box({1, 1, 1}, palette::Orange);
    // Leaves one normal fewer than the box was built with, so its vertex arrays no longer match in
    // length.
    broken.normals.pop_back();
    MeshId bad = r.Add(broken, "broken");
    EXPECT_TRUE(r.Contains(bad));
    EXPECT_FALSE(r.Drawable(bad));
    EXPECT_TRUE(r.Drawable(box));
    EXPECT_FALSE(r.Drawable(r.Add(Mesh{}, "empty")));
}

// A mesh made per scene load is removed with its owner; the next load's mesh takes the freed id
// with a version no mesh under that id had, so a backend re-uploads into the buffers it has.
TEST(MeshRegistry, RemovedIdsAreReusedWithNewVersions) {
    MeshRegistry r;
    const MeshId keep = r.Add(MeshFactory::Box({1, 1, 1}, palette::Orange), "box");
    const MeshId track = r.Add(MeshFactory::Box({9, 1, 1}, palette::Orange), "track");
    std::uint32_t lastVersion = r.Version(track);
    for (int load = 0; load < 100; ++load) {
        r.Remove(track);
        EXPECT_FALSE(r.Contains(track));
        EXPECT_FALSE(r.Drawable(track));
        EXPECT_EQ(r.Get(track), nullptr);
        EXPECT_EQ(r.Find("track"), kInvalidMesh);
        r.Remove(track);  // twice is harmless
        // The freed id must be handed out again, and the new version must exceed the one from the
        // previous load, although the id was empty in between.
        ASSERT_EQ(r.Add(MeshFactory::Box({float(load + 1), 1, 1}, palette::Orange), "track"), track);
        EXPECT_GT(r.Version(track), lastVersion);
        lastVersion = r.Version(track);
    }
    EXPECT_EQ(r.Count(), 2u);
    // Without reuse the 100 loads would have pushed this to 102. The last of them made a box 99 +
    // 1 = 100 wide.
    EXPECT_EQ(r.MaxId(), 2u);
    EXPECT_EQ(r.Get(track)->ComputeBounds().Size().x, 100.0f);
    EXPECT_TRUE(r.Drawable(keep));
    r.Remove(kInvalidMesh);
    r.Remove(77);
    EXPECT_EQ(r.Count(), 2u);
}

// Walks every id up to the highest, freed ones included, since their versions must match too.
// Positions are compared only where the mesh exists, as Get returns null for a freed id. A failed
// ASSERT leaves this helper but not the test that called it.
void ExpectSame(const MeshRegistry& copy, const MeshRegistry& source) {
    ASSERT_EQ(copy.MaxId(), source.MaxId());
    EXPECT_EQ(copy.Count(), source.Count());
    for (MeshId id = 1; id <= source.MaxId(); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(copy.Contains(id), source.Contains(id));
        EXPECT_EQ(copy.Drawable(id), source.Drawable(id));
        EXPECT_EQ(copy.Version(id), source.Version(id));
        EXPECT_EQ(copy.Name(id), source.Name(id));
        if (source.Contains(id)) {
            EXPECT_EQ(copy.Get(id)->positions, source.Get(id)->positions);
        }
    }
}

// A copy brought up to date after each kind of change holds what the source holds, and hands out
// the same ids next; meshes that did not change are not copied again.
TEST(MeshRegistry, ACopyFollowsAddsReplacesAndReleasesAndCopiesOnlyWhatChanged) {
    MeshRegistry source, copy;
    copy.CopyChangesFrom(source);
    ExpectSame(copy, source);

    const MeshId box = source.Add(MeshFactory::Box({1, 1, 1}, palette::Red), "box");
    const MeshId slab = source.Add(MeshFactory::Box({4, 1, 4}, palette::Blue), "slab");
    source.Add(Mesh{}, "empty");
    copy.CopyChangesFrom(source);
    ExpectSame(copy, source);
    // The address of the copied vertices serves as a marker: had the slab been copied again into
    // new storage, the pointer would no longer match after the box is replaced.
    const glm::vec3* slabData = copy.Get(slab)->positions.data();

    source.Replace(box, MeshFactory::Box({2, 2, 2}, palette::Green));
    copy.CopyChangesFrom(source);
    ExpectSame(copy, source);
    EXPECT_EQ(copy.Get(slab)->positions.data(), slabData) << "an unchanged mesh is left where it is";

    source.Remove(box);
    copy.CopyChangesFrom(source);
    ExpectSame(copy, source);
    EXPECT_EQ(copy.Get(box), nullptr);

    const MeshId reused = source.Add(MeshFactory::Box({3, 3, 3}, palette::Yellow), "again");
    EXPECT_EQ(reused, box);
    copy.CopyChangesFrom(source);
    ExpectSame(copy, source);
    // The freed id was taken again above, so both registries must now go on to the same new id.
    EXPECT_EQ(copy.Add(Mesh{}), source.Add(Mesh{})) << "both hand out the same id next";
}

TEST(NullRenderer, CountsWhatEachFrameAsksFor) {
    NullRenderer r;
    MeshId box = r.RegisterMesh(MeshFactory::Box({1, 1, 1}, palette::Orange));
    FrameDesc f;
    for (int i = 0; i < 3; ++i) f.AddMesh(box, glm::mat4(1.0f));
    // No mesh was registered under 77, so each Draw should skip this one and draw the three boxes.
    f.AddMesh(77, glm::mat4(1.0f));
    f.particles.resize(5);
    f.AddText("Level 1", {{0, 0}, {100, 40}}, 24, palette::UiText);
    ScopedLogCapture capture;
    r.Draw(f);
    r.Draw(f);
    EXPECT_EQ(r.FrameCount(), 2u);
    EXPECT_EQ(r.LastMeshDraws(), 3u);
    EXPECT_EQ(r.LastSkippedDraws(), 1u);
    // The total runs over both Draw calls, 2 * 3 = 6, while the Last counts cover the latest frame
    // alone.
    EXPECT_EQ(r.TotalMeshDraws(), 6u);
    EXPECT_EQ(r.LastParticles(), 5u);
    EXPECT_EQ(r.LastOverlayItems(), 1u);
    EXPECT_EQ(r.LastFrame().overlay[0].text, "Level 1");
    EXPECT_EQ(capture.Sink().Lines().size(), 1u);  // the unknown mesh is reported once
    EXPECT_FALSE(r.Screenshot("/tmp/never.png"));
}

}  // namespace
}  // namespace gr
