#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/FinishArea.h"
#include "support/GameFixture.h"
#include "track/Track.h"

using namespace gr;

namespace {

class TrackTest : public GameFixture {
protected:
    std::optional<RayHit> Down(float x) { return physics.World().RayCast({x, 20.0f, 0.0f}, {x, -20.0f, 0.0f}); }
};

TEST_F(TrackTest, TheProfileBecomesTaggedStaticGroundWithItsGaps) {
    Object* o = InstantiateJson("test/track", R"({"name": "Track", "components": [{"type": "Track",
        "profile": [[-5, 0], [5, 0], [10, 2], [20, 2]], "gaps": [[12, 14]], "backdrop": 10}]})");
    RunFrames(1);
    const Track* track = o->GetComponent<Track>();
    EXPECT_EQ(o->tag, "Ground");
    // Drawn with a registered mesh, collided as static geometry at the profile's height.
    const MeshRenderer* look = o->GetComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(renderer.Meshes().Drawable(look->Mesh()));
    const Collider* ground = o->GetComponent<Collider>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->AttachedBody(), nullptr);
    struct Probe {
        float x;
        std::optional<float> height;
    };
    const Probe probes[] = {{0, 0.0f}, {7.5f, 1.0f}, {11, 2.0f}, {13, std::nullopt}, {16, 2.0f}, {25, std::nullopt}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.x);
        const std::optional<float> h = track->SurfaceHeight(p.x);
        ASSERT_EQ(h.has_value(), p.height.has_value());
        const auto hit = Down(p.x);
        if (!p.height) {
            // Over a gap the ray falls to the floor of the extrusion, or past the end to nothing.
            EXPECT_TRUE(!hit || hit->point.y < -1.0f);
            continue;
        }
        EXPECT_NEAR(*h, *p.height, 1e-5f);
        ASSERT_TRUE(hit.has_value());
        // Solid ground: a ray stops within the convex cast's tolerance of the surface.
        EXPECT_NEAR(hit->point.y, *p.height, 5e-3f);
    }
    EXPECT_NEAR(physics.World().KillPlaneY(), track->LowestPoint() - track->killDepth, 1e-5f);
    // The land behind the track is drawn out to 10 m past its back edge, and only drawn.
    const Bounds drawn = renderer.Meshes().Get(look->Mesh())->ComputeBounds();
    EXPECT_NEAR(drawn.max.z, 0.5f * track->width + 10.0f, 1e-4f);
    EXPECT_NEAR(drawn.min.z, -0.5f * track->width, 1e-4f);
    EXPECT_FALSE(physics.World().RayCast({0.0f, 20.0f, 8.0f}, {0.0f, -20.0f, 8.0f}).has_value());
}

TEST_F(TrackTest, AProfileWithoutTwoPointsMakesNoGround) {
    ScopedLogCapture log;
    Object* o = InstantiateJson("test/bad-track", R"({"name": "Track", "components": [{"type": "Track", "profile": [[0, 0]]}]})");
    EXPECT_EQ(o->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(log.Contains("makes no ground"));
}

// Every level: the ground runs flat just under the build grid, so the start drops the vehicle
// onto it; the finish stands on the ground with a trigger and its arch; the tracks get longer.
TEST_F(TrackTest, EveryLevelStartsUnderTheGridAndEndsAtAFinishOnTheGround) {
    const auto levels = templates.LoadAll("levels");
    ASSERT_GE(levels.size(), 25u);
    float firstFinish = 0.0f, lastFinish = 0.0f;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i]->Path());
        Scene::ResetClassState();
        Object* level = scene.Instantiate(*levels[i]);
        RunFrames(1);
        const Track* track = level->GetComponentInChildren<Track>();
        ASSERT_NE(track, nullptr);
        for (float x = -6.0f; x <= 6.0f; x += 0.5f) {
            const std::optional<float> h = track->SurfaceHeight(x);
            ASSERT_TRUE(h.has_value()) << x;
            EXPECT_NEAR(*h, 0.4f, 1e-4f) << x;
        }
        // The scenery stands on drawn land, not over the sky behind the track.
        const MeshRenderer* look = track->GetObject().GetComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        const float landEnds = renderer.Meshes().Get(look->Mesh())->ComputeBounds().max.z;
        Object* scenery = level->FindChild("Scenery");
        ASSERT_NE(scenery, nullptr);
        EXPECT_FALSE(scenery->GetTransform().Children().empty());
        for (Transform* thing : scenery->GetTransform().Children()) {
            EXPECT_LT(thing->Position().z, landEnds - 1.0f) << thing->GetObject().Name();
        }
        const FinishArea* finish = level->GetComponentInChildren<FinishArea>();
        ASSERT_NE(finish, nullptr);
        const glm::vec3 at = finish->GetTransform().Position();
        ASSERT_TRUE(track->SurfaceHeight(at.x).has_value());
        EXPECT_NEAR(*track->SurfaceHeight(at.x), at.y, 1e-2f);
        EXPECT_TRUE(track->SurfaceHeight(at.x + 10.0f).has_value());  // ground goes on past it
        const Collider* trigger = finish->GetObject().GetComponent<Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger);
        ASSERT_NE(finish->GetObject().GetComponent<MeshRenderer>(), nullptr);
        EXPECT_EQ(finish->GetObject().GetComponent<MeshRenderer>()->shape, "arch");
        if (i == 0) firstFinish = at.x;
        lastFinish = at.x;
        scene.DestroyImmediate(level);
    }
    EXPECT_GE(firstFinish, 40.0f);
    EXPECT_LE(firstFinish, 65.0f);
    EXPECT_GT(lastFinish, firstFinish + 30.0f);
}

// The first level has something to drive over: a rise of at least a metre and bumps.
TEST_F(TrackTest, TheFirstLevelHasARampAndBumps) {
    Object* level = scene.Instantiate(*templates.Get("levels/Level_01"));
    const Track* track = level->GetComponentInChildren<Track>();
    ASSERT_NE(track, nullptr);
    float lowest = 1e9f, highest = -1e9f;
    int rises = 0;
    bool wasRising = false;
    for (size_t i = 1; i < track->profile.size(); ++i) {
        const glm::vec2 a = track->profile[i - 1], b = track->profile[i];
        lowest = std::min(lowest, b.y);
        highest = std::max(highest, b.y);
        const bool rising = b.y > a.y + 1e-4f;
        if (rising && !wasRising) ++rises;
        wasRising = rising;
    }
    EXPECT_GE(highest - lowest, 1.0f);
    EXPECT_GE(rises, 3);
}

}  // namespace
