#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "track/Track.h"
#include "vehicle/Body.h"
#include "vehicle/VehicleFixture.h"

using namespace gr;

namespace {

// The biggest vehicle the grid holds: a wheel under every column, three rows of blocks, a fan on
// top of every column.
std::vector<VehicleFixture::Placement> FullVehicle() {
    std::vector<VehicleFixture::Placement> layout;
    for (int x = 0; x < 10; ++x) {
        layout.push_back({"Wheel_0", x, 0});
        for (int y = 1; y < 4; ++y) layout.push_back({"Body_0", x, y});
        layout.push_back({"Fan_0", x, 4});
    }
    return layout;
}

class FullVehicleTest : public VehicleFixture {
protected:
    // The level's ground swapped for a long row of bumps, and the level's objects taken away.
    void UseBumpyTrack() {
        Track* level = scene.Find("LevelManager")->GetComponentInChildren<Track>();
        ASSERT_NE(level, nullptr);
        if (Transform* root = level->GetTransform().Parent())
            for (size_t i = 0; i < root->ChildCount(); ++i) root->GetChild(i)->GetObject().SetActive(false);
        level->GetObject().SetActive(false);
        std::string profile = "[-20, 0.4], [8, 0.4]";
        for (int bump = 0; bump < 14; ++bump) {
            const float x0 = 8.0f + float(bump) * 3.0f;
            for (int i = 1; i <= 10; ++i) {
                const float t = float(i) / 10.0f;
                profile += fmt::format(", [{}, {}]", x0 + 2.5f * t, 0.4f + 0.15f * (1.0f - std::cos(6.2831853f * t)));
            }
            profile += fmt::format(", [{}, 0.4]", x0 + 3.0f);
        }
        profile += ", [200, 0.4]";
        InstantiateJson("test/bumps", R"({"name": "Bumps", "components": [{"type": "Track", "profile": [)" + profile + "]}]}");
    }

    // How far joined blocks have come apart: the centre distance past the one cell they keep.
    float LargestGap() {
        float gap = 0.0f;
        for (BodyPart* p : Vehicle().GetParts()) {
            if (!dynamic_cast<Body*>(p)) continue;
            for (FixedJoint* j : p->GetObject().GetComponents<FixedJoint>())
                if (RigidBody* other = j->connectedBody.Get())
                    gap = std::max(gap, std::abs(glm::distance(p->Position(), other->GetTransform().Position()) - 1.0f));
        }
        return gap;
    }
};

// Driving over 14 bumps the whole way, nothing breaks off and the frame stays stiff: joined
// blocks never move more than 3 cm out of place.
TEST_F(FullVehicleTest, TheFullVehicleHoldsTogetherOnABumpyTrack) {
    LoadEmptyGame();
    UseBumpyTrack();
    const auto parts = PlaceAll(FullVehicle());
    Start();
    HoldDrive(true);
    float gap = 0.0f;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        RunFrames(1);
        gap = std::max(gap, LargestGap());
    }
    EXPECT_EQ(Vehicle().GetParts().size(), parts.size());
    EXPECT_GT(Vehicle().position.x, 15.0f);  // over the first half of the bumps
    EXPECT_LT(gap, 0.03f);
    RecordProperty("largestGapMetres", std::to_string(gap));
    std::printf("largest gap between joined blocks: %.4f m\n", gap);
}

}  // namespace
