#include <gtest/gtest.h>

#include "vehicle/Fan.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class FanTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }
};

// A fan on each side of a block, alone in a world without gravity: its thrust is the only force,
// so the block and fan drift the way the fan pushes. Fans above or below lift, fans beside push
// towards +x.
TEST_F(FanTest, FansLiftFromAboveOrBelowAndPushForwardFromTheSide) {
    struct Case {
        const char* what;
        int x, y;  // the fan's cell; the block lies at (4, 2)
        glm::vec3 thrust;
    };
    const Case cases[] = {{"above", 4, 3, {0, 1, 0}},
                          {"below", 4, 1, {0, 1, 0}},
                          {"right", 5, 2, {1, 0, 0}},
                          {"left", 3, 2, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        World().SetGravity(glm::vec3(0.0f));
        const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Fan_0", c.x, c.y}});
        auto* fan = dynamic_cast<Fan*>(parts[1]);
        EXPECT_LT(glm::distance(fan->WorldThrust() / fan->force, c.thrust), 1e-5f);
        Start();
        HoldDrive(true);
        RunSeconds(0.5f);
        const glm::vec3 v = parts[0]->Rigidbody()->Velocity();
        EXPECT_GT(glm::dot(v, c.thrust), 0.5f) << v.x << ", " << v.y;
        EXPECT_LT(glm::length(v - c.thrust * glm::dot(v, c.thrust)), 0.1f);
        // The propeller spins about the flow axis.
        EXPECT_GT(glm::length(fan->fanRb->AngularVelocity()), 5.0f);
        HoldDrive(false);
        ReloadAndSettle();
    }
    World().SetGravity({0, -9.81f, 0});
}

TEST_F(FanTest, ReversingTheVehicleLeavesFansAlone) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Fan_0", 3, 1}, {"Wheel_0", 4, 0}});
    auto* fan = dynamic_cast<Fan*>(parts[1]);
    const glm::vec3 before = fan->WorldThrust();
    Vehicle().Reverse();
    EXPECT_EQ(fan->WorldThrust(), before);
    EXPECT_EQ(dynamic_cast<Wheel*>(parts[2])->torqueDirection, glm::vec3(0, 0, 1));
}

TEST_F(FanTest, AfterVictoryADrivenFanStopsPushingInTheNextStep) {
    World().SetGravity(glm::vec3(0.0f));
    const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Fan_0", 4, 3}});
    Start();
    HoldDrive(true);
    RunSeconds(0.5f);
    GameManager::Instance->Victory();
    const float vy = parts[0]->Rigidbody()->Velocity().y;
    ASSERT_GT(vy, 0.5f);
    RunFrames(3);
    // Only damping acts now.
    EXPECT_LE(parts[0]->Rigidbody()->Velocity().y, vy);
    World().SetGravity({0, -9.81f, 0});
}

TEST_F(FanTest, AFanWithoutABlockStaysOff) {
    const auto parts = PlaceAll({{"Fan_0", 0, 4}, {"Wheel_0", 1, 4}});
    Start();
    EXPECT_TRUE(parts[0]->IsDeactivated());
    EXPECT_TRUE(JoinedTo(*parts[0]).empty());
}

}  // namespace
