#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "vehicle/Body.h"
#include "vehicle/Fan.h"
#include "vehicle/VehicleFixture.h"
#include "vehicle/Wheel.h"

using namespace gr;

namespace {

// A wheel or fan that is no longer held by a block does not drive, however long the drive is held:
// neither when its own joint broke under load nor when the block it sat on broke off.
class LoosePartTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
        World().SetGravity(glm::vec3(0.0f));
    }
    void TearDown() override {
        World().SetGravity({0, -9.81f, 0});
        VehicleFixture::TearDown();
    }
};

enum class Loosened { OwnJointBreaks, BlockBreaksOff };

TEST_F(LoosePartTest, AWheelOrFanThatCameLooseStopsDriving) {
    struct Case {
        const char* what;
        const char* part;
        Loosened how;
    };
    const Case cases[] = {{"fan, own joint", "Fan_0", Loosened::OwnJointBreaks},
                          {"fan, block off", "Fan_0", Loosened::BlockBreaksOff},
                          {"wheel, own joint", "Wheel_0", Loosened::OwnJointBreaks},
                          {"wheel, block off", "Wheel_0", Loosened::BlockBreaksOff}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearGrid();
        // The part sits above the left block, which it is joined to; the right block keeps the
        // vehicle alive when the left one goes.
        const auto parts = PlaceAll({{"Body_0", 4, 2}, {"Body_0", 5, 2}, {c.part, 4, 3}});
        BodyPart* part = parts[2];
        Start();
        HoldDrive(true);
        RunSeconds(0.2f);
        ASSERT_EQ(JoinedTo(*part).size(), 1u);
        if (c.how == Loosened::OwnJointBreaks) {
            // A jolt far above the new break force: the next step breaks it.
            part->GetObject().GetComponent<FixedJoint>()->SetBreakForce(0.01f);
            part->Rigidbody()->SetVelocity({0.0f, 2.0f, 0.0f});
        } else {
            dynamic_cast<Body*>(parts[0])->TakeDamage(0.0f);
        }
        RunSeconds(0.1f);
        EXPECT_TRUE(JoinedTo(*part).empty());

        if (auto* fan = dynamic_cast<Fan*>(part)) {
            const float speed = glm::length(fan->Rigidbody()->Velocity());
            RunSeconds(2.0f);
            // Only damping acts now; a fan still pushing would have gained about 20 m/s.
            EXPECT_LE(glm::length(fan->Rigidbody()->Velocity()), speed + 0.05f);
        } else {
            auto* wheel = dynamic_cast<Wheel*>(part);
            RunSeconds(1.0f);
            EXPECT_LT(glm::length(wheel->wheelRb->AngularVelocity()), 0.01f);
        }
        HoldDrive(false);
        ReloadAndSettle();
        World().SetGravity(glm::vec3(0.0f));
    }
}

// A block that broke off and came to rest sleeps, so a wreck costs nothing; the vehicle it came
// from never does. Driving the vehicle into the sleeping wreck wakes it and pushes it along.
class WreckTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        LoadEmptyGame();
    }
    bool Sleeping(RigidBody* rb) { return World().IsSleeping(rb->Handle()); }
};

TEST_F(WreckTest, ABrokenOffBlockSleepsAtRestAndTheDrivenVehicleWakesIt) {
    auto layout = StartingVehicle();
    layout.push_back({"Body_0", 6, 1});
    const auto parts = PlaceAll(layout);
    auto* loose = dynamic_cast<Body*>(parts[4]);
    ASSERT_NE(loose, nullptr);
    Start();
    RunSeconds(1.0f);
    loose->TakeDamage(0.0f);
    RunFrames(1);
    ASSERT_TRUE(JoinedTo(*loose).empty());

    // Moved by code out of the vehicle's way, 3 m ahead of it: touching the vehicle, which never
    // sleeps, it would be kept awake.
    RigidBody* wreck = loose->Rigidbody();
    RigidBody* vehicle = parts[0]->Rigidbody();
    const glm::vec3 front = vehicle->GetTransform().Position();
    wreck->GetTransform().SetPosition({front.x + 4.0f, front.y, front.z});
    RunSeconds(5.0f);
    EXPECT_TRUE(Sleeping(wreck)) << "still awake 5 s after coming to rest";
    EXPECT_FALSE(Sleeping(vehicle)) << "the vehicle itself must never sleep";

    const float restX = wreck->GetTransform().Position().x;
    bool woke = false;
    HoldDrive(true);
    for (int i = 0; i < 600 && !woke; ++i) {
        RunFrames(1);
        woke = !Sleeping(wreck);
    }
    RunSeconds(1.0f);
    HoldDrive(false);
    EXPECT_TRUE(woke) << "the vehicle drove into the wreck and it slept on";
    EXPECT_GT(wreck->GetTransform().Position().x, restX + 0.1f) << "the vehicle did not push the wreck";
}

}  // namespace
