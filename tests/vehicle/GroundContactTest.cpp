#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "build/BodyPart.h"
#include "engine/physics/RigidBody.h"
#include "track/Track.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

// Vehicle parts thrown at the track. A thin shell let fast small parts through it (a propeller at
// 3 m/s, a fan at 10, a wheel at 20, a block at 30); the ground is solid now and fast bodies are
// swept, so no part ends under the surface.
class GroundContactTest : public VehicleFixture {
protected:
    // Flat at height 0 in stretches of `stretch` metres (parts also land and slide where two
    // stretches meet), long enough that nothing thrown leaves it.
    Track& FlatTrack(float stretch = 1.0f) {
        std::string profile;
        for (float x = -12.0f; x < kTrackEnd; x += stretch)
            profile += (profile.empty() ? "" : ",") + fmt::format("[{}, 0]", x);
        profile += fmt::format(", [{}, 0]", kTrackEnd);
        Object* o = InstantiateJson("test/flat-track", R"({"name": "Track", "components": [{"type": "Track", "profile": [)" +
                                                           profile + "]}]}");
        RunFrames(1);
        return *o->GetComponent<Track>();
    }

    // A part from the content, launched as the drive does, every body of it moving at `velocity`.
    Object* Throw(const std::string& tpl, float angleDegrees, const glm::vec3& at, const glm::vec3& velocity) {
        Object* o = scene.Instantiate(*templates.Get("prefabs/" + tpl));
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetRotation(glm::angleAxis(glm::radians(angleDegrees), glm::vec3(0, 0, 1)));
        RunFrames(1);
        o->GetComponent<BodyPart>()->Launch();
        for (RigidBody* b : o->GetComponentsInChildren<RigidBody>()) b->SetVelocity(velocity);
        return o;
    }

    static constexpr int kTrackEnd = 60;
};

TEST_F(GroundContactTest, NoPartPassesThroughTheGroundAtUpTo40MetresASecond) {
    FlatTrack();
    const char* parts[] = {"Body_0", "Body_3", "Wheel_0", "Wheel_3", "Fan_0", "Fan_3"};
    const float angles[] = {0.0f, 30.0f, 90.0f, 180.0f};
    const float speeds[] = {3.0f, 10.0f, 20.0f, 30.0f, 40.0f};
    const glm::vec3 directions[] = {{0, -1, 0}, glm::normalize(glm::vec3(1, -1, 0))};
    int drops = 0;
    for (const char* part : parts) {
        for (float angle : angles) {
            for (float speed : speeds) {
                for (const glm::vec3& dir : directions) {
                    SCOPED_TRACE(fmt::format("{} at {} degrees, {} m/s along ({:.2f}, {:.2f})", part, angle, speed, dir.x, dir.y));
                    // Every drop lands somewhere else along the stretches.
                    const float x = -6.0f + 0.37f * float(drops++ % 30);
                    Object* o = Throw(part, angle, {x, 2.5f, 0.0f}, dir * speed);
                    const std::vector<RigidBody*> bodies = o->GetComponentsInChildren<RigidBody>();
                    RunSeconds(1.5f);
                    for (RigidBody* b : bodies) {
                        SCOPED_TRACE(b->GetObject().Name());
                        const glm::vec3 p = b->GetTransform().Position();
                        ASSERT_LT(p.x, float(kTrackEnd));
                        EXPECT_GT(p.y, 0.0f);
                    }
                    scene.Destroy(o);
                    RunFrames(1);
                }
            }
        }
    }
}

// A plate sliding flat stood on one contact point at a time, which tipped it and let it sink up
// to a quarter of a metre into the ground (the fan's propeller, a wheel's bracket, flat pieces).
TEST_F(GroundContactTest, APlateSlidingFlatStaysOnTheSurface) {
    FlatTrack();
    const glm::vec3 plates[] = {{0.84f, 0.06f, 0.84f}, {0.4f, 0.08f, 0.54f}, {0.84f, 0.16f, 0.84f}};
    for (const glm::vec3& size : plates) {
        for (float speed : {3.0f, 8.0f}) {
            SCOPED_TRACE(fmt::format("{} x {} x {} at {} m/s", size.x, size.y, size.z, speed));
            Object* o = InstantiateJson("test/plate", fmt::format(R"({{"name": "Plate", "components": [{{"type": "RigidBody", "mass": 0.2}},
                {{"type": "Collider", "shape": "box", "size": [{}, {}, {}]}}]}})", size.x, size.y, size.z));
            o->GetTransform().SetPosition({-6.0f, 0.5f * size.y + 0.01f, 0.0f});
            RunFrames(1);
            RigidBody* b = o->GetComponent<RigidBody>();
            b->SetVelocity({speed, 0.0f, 0.0f});
            float lowest = 1.0f;  // of the plate's corners, over the slide
            for (int frame = 0; frame < 90; ++frame) {
                RunFrames(1);
                const glm::vec3 c = b->GetTransform().Position();
                const glm::quat q = b->GetTransform().Rotation();
                for (int k = 0; k < 8; ++k) {
                    const glm::vec3 corner = 0.5f * size * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                    lowest = std::min(lowest, (c + q * corner).y);
                }
            }
            EXPECT_GT(b->GetTransform().Position().x, -5.0f);  // it did slide
            EXPECT_GT(lowest, -0.02f);
            scene.Destroy(o);
            RunFrames(1);
        }
    }
}

// Where two stretches of a flat surface meet there is nothing to hit: a block sliding across the
// joins and a vehicle driving over them move no more up and down than on one long stretch.
TEST_F(GroundContactTest, PartsCrossTheJoinsOfTheGroundAsIfThereWereNone) {
    enum class Crossing { BlockSlides, VehicleDrives };
    // The fastest up or down speed of the blocks while they cross, and how far they went.
    auto upAndDown = [this](Crossing how, float stretch, float& travelled) {
        LoadEmptyGame();
        scene.Find("LevelManager")->GetComponentInChildren<Track>()->GetObject().SetActive(false);
        FlatTrack(stretch);
        std::vector<RigidBody*> blocks;
        if (how == Crossing::BlockSlides) {
            blocks.push_back(Throw("Body_0", 0.0f, {0.0f, 1.0f, 0.0f}, glm::vec3(0.0f))->GetComponent<RigidBody>());
            RunSeconds(1.0f);
            blocks[0]->SetVelocity({8.0f, 0.0f, 0.0f});
        } else {
            const auto parts = PlaceAll(StartingVehicle());
            blocks = {parts[0]->Rigidbody(), parts[1]->Rigidbody()};
            Start();
            HoldDrive(true);
            RunSeconds(1.0f);  // down from the grid and rolling
        }
        const float startX = blocks[0]->GetTransform().Position().x;
        float fastest = 0.0f;
        for (int frame = 0; frame < 90; ++frame) {
            RunFrames(1);
            for (RigidBody* b : blocks) fastest = std::max(fastest, std::abs(b->Velocity().y));
        }
        HoldDrive(false);
        travelled = blocks[0]->GetTransform().Position().x - startX;
        return fastest;
    };
    for (Crossing how : {Crossing::BlockSlides, Crossing::VehicleDrives}) {
        SCOPED_TRACE(how == Crossing::BlockSlides ? "block" : "vehicle");
        float travelled = 0.0f, ignored = 0.0f;
        const float joined = upAndDown(how, 1.0f, travelled);
        const float whole = upAndDown(how, 100.0f, ignored);
        EXPECT_GT(travelled, 3.0f);  // several joins crossed
        // A wheel rolling into the rounded edge of the next stretch used to take it for a step
        // (0.56 m/s up and down against 0.003 on one stretch).
        EXPECT_LT(joined, whole + 0.06f) << "on one stretch: " << whole;
    }
}

// A vehicle that fans lift high above the first level's track comes down on it and stays on top.
TEST_F(GroundContactTest, AFanLiftedVehicleLandsOnTheGround) {
    LoadEmptyGame();
    const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Body_0", 5, 2}, {"Fan_3", 4, 1}, {"Fan_3", 5, 1}});
    Start();
    HoldDrive(true);
    RunSeconds(3.0f);
    const float top = parts[0]->Position().y;
    ASSERT_GT(top, 8.0f);
    HoldDrive(false);
    RunSeconds(5.0f);
    const Track* track = scene.Find("LevelManager")->GetComponentInChildren<Track>();
    ASSERT_NE(track, nullptr);
    for (BodyPart* part : parts) {
        for (RigidBody* b : part->GetObject().GetComponentsInChildren<RigidBody>()) {
            SCOPED_TRACE(b->GetObject().Path());
            const glm::vec3 p = b->GetTransform().Position();
            const std::optional<float> ground = track->SurfaceHeight(p.x);
            ASSERT_TRUE(ground.has_value()) << "landed off the track at x " << p.x;
            EXPECT_GT(p.y, *ground);
        }
    }
}

}  // namespace
