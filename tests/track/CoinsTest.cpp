#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "TrackFixture.h"
#include "engine/render/MeshRenderer.h"
#include "track/Coins.h"

namespace gr {
namespace {

constexpr const char* kCoin = R"({
  "name": "Coin", "position": [0, 1, 0],
  "components": [
    {"type": "Coins", "source": ".", "count": 7},
    {"type": "SoundSource", "clip": "coin"},
    {"type": "MeshRenderer", "shape": "coin", "radius": 0.4, "length": 0.1},
    {"type": "Collider", "shape": "sphere", "radius": 0.5, "isTrigger": true}
  ]
})";

class CoinsTest : public TrackFixture {};

TEST_F(CoinsTest, TwoPartsPayOnceAndTheCoinIsGoneASecondLater) {
    Object* coin = InstantiateJson("test/Coin", kCoin);
    Ref<Object> alive(coin);
    Coins* c = coin->GetComponent<Coins>();
    // Two vehicle parts side by side reach the coin in the same step, a third one later.
    Launch("PartA", {-1.0f, 1.0f, -0.45f}, {5, 0, 0}, "BodyPart");
    Launch("PartB", {-1.0f, 1.0f, 0.45f}, {5, 0, 0}, "BodyPart");
    Launch("PartC", {-3.0f, 1.0f, 0.0f}, {5, 0, 0}, "BodyPart");
    Steps(10);
    ASSERT_TRUE(c->isCollected);
    EXPECT_EQ(wallet->GetCoins(), 7);
    EXPECT_EQ(Played("coin"), 1);
    EXPECT_FALSE(coin->GetComponent<MeshRenderer>()->enabled) << "vanishes at once";
    // 1.0 s of frames at 50 per second from the pick-up, minus the steps already run.
    Steps(40);
    EXPECT_TRUE(alive) << "still there while the sound plays";
    EXPECT_EQ(wallet->GetCoins(), 7) << "the late part pays nothing";
    Steps(15);
    EXPECT_FALSE(alive);
    EXPECT_EQ(wallet->GetCoins(), 7);
}

TEST_F(CoinsTest, OnlyVehiclePartsCollect) {
    Object* coin = InstantiateJson("test/Coin", kCoin);
    for (const char* tag : {"", "Ground", "bodyPart"}) Launch(fmt::format("Other{}", tag), {-1, 1, 0}, {5, 0, 0}, tag);
    Steps(30);
    EXPECT_FALSE(coin->GetComponent<Coins>()->isCollected);
    EXPECT_EQ(wallet->GetCoins(), 0);
    EXPECT_TRUE(coin->GetComponent<MeshRenderer>()->enabled);
}

TEST_F(CoinsTest, SpinsOneDegreePerPhysicsStep) {
    Object* coin = InstantiateJson("test/Coin", kCoin);
    const glm::quat start = coin->GetTransform().localRotation;
    Steps(90);
    const glm::quat turned = glm::inverse(start) * coin->GetTransform().localRotation;
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 90.0f, 0.01f);
    const glm::vec3 axis = glm::axis(turned);
    EXPECT_NEAR(axis.y, 1.0f, 1e-4f);
    // Twice the frame rate, same number of steps: the spin follows the steps, not the frames.
    RunFrames(180, 0.01f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(start) * coin->GetTransform().localRotation)), 180.0f, 0.05f);
}

}  // namespace
}  // namespace gr
