#include <gtest/gtest.h>

#include "vehicle/Body.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

class WheelTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }

    static bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-4f; }
};

// The wheel's up axis points from the wheel to its block along the axis that separates them; its
// axle (local z) stays on +z in every mount.
TEST_F(WheelTest, TurnToPointsTheUpAxisAtTheBlock) {
    struct Case {
        const char* what;
        glm::vec3 offset;  // wheel position minus block position
        glm::vec3 up;
    };
    const Case cases[] = {
        {"below", {0, -1, 0}, {0, 1, 0}},     {"above", {0, 1, 0}, {0, -1, 0}},
        {"right", {1, 0, 0}, {-1, 0, 0}},     {"left", {-1, 0, 0}, {1, 0, 0}},
        {"same place", {0, 0, 0}, {1, 0, 0}}, {"diagonal: the horizontal rule", {1, 1, 0}, {-1, 0, 0}},
    };
    const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Wheel_0", 0, 0}});
    auto* wheel = dynamic_cast<Wheel*>(parts[1]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wheel->SetPosition(parts[0]->Position() + c.offset);
        wheel->TurnTo(parts[0]);
        EXPECT_TRUE(Near(wheel->GetTransform().Up(), c.up));
        EXPECT_TRUE(Near(wheel->GetTransform().Forward(), glm::vec3(0, 0, 1)));
        EXPECT_EQ(wheel->rotation, wheel->Rotation());
    }
}

TEST_F(WheelTest, ReverseFlipsTheTorqueAndTwiceRestoresIt) {
    auto* wheel = dynamic_cast<Wheel*>(Place("Wheel_0", 4, 0));
    wheel->Reverse();
    EXPECT_EQ(wheel->torqueDirection, glm::vec3(0, 0, 1));
    wheel->Reverse();
    EXPECT_EQ(wheel->torqueDirection, glm::vec3(0, 0, -1));
}

TEST_F(WheelTest, ConnectingTwiceLeavesOneJointAlongZ) {
    const auto parts = PlaceAll({{"Body_0", 4, 1}, {"Body_0", 3, 0}, {"Wheel_0", 4, 0}});
    auto* wheel = dynamic_cast<Wheel*>(parts[2]);
    wheel->Connect(parts[0]);
    wheel->Connect(parts[1]);
    EXPECT_EQ(JoinedTo(*wheel), (std::vector<BodyPart*>{parts[1]}));
    FixedJoint* joint = wheel->GetObject().GetComponent<FixedJoint>();
    EXPECT_EQ(joint->axis, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(joint->breakForce, wheel->JointForce());
    EXPECT_FALSE(wheel->IsDeactivated());
}

// The starting vehicle on the flat start of level 1: it rolls to +x while driven and comes to a
// stop within a second of the input's release, before the first ramp, because idle wheels are
// held still.
TEST_F(WheelTest, TheStartingVehicleDrivesForwardAndStopsWhenReleased) {
    const auto parts = PlaceAll(StartingVehicle());
    Start();
    RunSeconds(0.5f);  // dropped onto the track
    const float x0 = Vehicle().position.x;
    HoldDrive(true);
    RunSeconds(1.0f);
    EXPECT_GT(Vehicle().position.x, x0 + 1.5f);
    EXPECT_GT(parts[0]->Rigidbody()->Velocity().x, 2.5f);
    HoldDrive(false);
    RunSeconds(1.0f);
    EXPECT_LT(glm::length(parts[0]->Rigidbody()->Velocity()), 0.3f);
    EXPECT_EQ(Vehicle().BlockCount(), 2);
}

// Wherever a wheel is mounted, the driven wheel turns the same way in the world (clockwise seen
// from the camera, about -z), which rolls it towards +x wherever it touches the ground.
TEST_F(WheelTest, WheelsInEveryMountSpinTheSameWay) {
    const auto parts =
        PlaceAll({{"Body_0", 4, 2}, {"Wheel_0", 4, 1}, {"Wheel_0", 4, 3}, {"Wheel_0", 5, 2}, {"Wheel_0", 3, 2}});
    Start();
    HoldDrive(true);
    RunSeconds(0.3f);
    for (size_t i = 1; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(dynamic_cast<Wheel*>(parts[i])->wheelRb->AngularVelocity().z, -2.0f);
    }
}

TEST_F(WheelTest, AfterVictoryADrivenWheelStopsInTheNextStep) {
    const auto parts = PlaceAll(StartingVehicle());
    auto* wheel = dynamic_cast<Wheel*>(parts[2]);
    Start();
    HoldDrive(true);
    RunSeconds(1.0f);
    ASSERT_LT(wheel->wheelRb->AngularVelocity().z, -5.0f);
    GameManager::Instance->Victory();
    wheel->FixedUpdate();
    EXPECT_EQ(wheel->wheelRb->AngularVelocity(), glm::vec3(0.0f));
    EXPECT_TRUE(wheel->isSpin);  // still asked to drive, but switched off
}

}  // namespace
