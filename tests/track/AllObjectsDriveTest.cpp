/*
 * Plays a level from the start button to victory, then checks what the drive did to the objects on
 * the track. References, the coin total and the bridge end are saved before the start, because the
 * drive destroys or moves some of what they describe. The loop steps one frame at a time until the
 * game is won or lost.
 */
#include <gtest/gtest.h>

#include "engine/input/Key.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "support/GameFixture.h"
#include "track/Bridge.h"
#include "track/Coins.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/RockFall.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"
#include "vehicle/Construction.h"

namespace gr {
namespace {

// The test track with one of each object, driven by the starting vehicle through the whole game
// scene, with the drive held from the start button on, as a player would.
class AllObjectsDriveTest : public GameFixture {
protected:
    // Collects components root by root, so the result follows the scene's root order.
    template <typename T>
    std::vector<T*> All() {
        std::vector<T*> out;
        for (Object* root : scene.Roots())
            for (T* c : root->GetComponentsInChildren<T>()) out.push_back(c);
        return out;
    }
};

TEST_F(AllObjectsDriveTest, TheStartingVehicleMeetsEveryObjectAndWins) {
    LevelManager::levelTemplate = "testlevels/AllObjects";
    ASSERT_TRUE(LoadGameScene());
    RunFrames(5);
    const auto enemies = All<Enemy>();
    const auto props = All<DestroyObject>();
    const auto rocks = All<RockFall>();
    const auto bridges = All<Bridge>();
    ASSERT_EQ(enemies.size(), 1u);
    ASSERT_EQ(props.size(), 3u);
    ASSERT_EQ(rocks.size(), 1u);
    ASSERT_EQ(bridges.size(), 1u);
    ASSERT_EQ(All<Coins>().size(), 1u);
    const int coinsBefore = CoinsManager::Instance->GetCoins();
    std::vector<Ref<Object>> propObjects;
    // A Ref, unlike a raw pointer, can be tested later for whether its object still exists.
    for (DestroyObject* p : props) propObjects.emplace_back(&p->GetObject());
    Ref<Object> coin(&All<Coins>()[0]->GetObject());
    const int coinValue = All<Coins>()[0]->count;
    // The last joint's x before any load shifts it; getting past it means the bridge was crossed.
    const float bridgeEnd = bridges[0]->joints.back()->GetTransform().Position().x;

    UIManager::Instance->OnStartClick();
    input.InjectKey(Key::W, true);
    float furthest = 0.0f;
    // The cap of 1800 frames turns a stuck vehicle into a failed expectation instead of an endless
    // loop.
    for (int frame = 0; frame < 1800 && !GameManager::Instance->isVictory && !GameManager::Instance->isDefeat; ++frame) {
        RunFrames(1);
        furthest = std::max(furthest, Construction::Instance->position.x);
    }
    EXPECT_TRUE(GameManager::Instance->isVictory) << "reached x " << furthest;
    EXPECT_TRUE(enemies[0]->isDie);
    EXPECT_FALSE(coin) << "collected and gone";
    EXPECT_FALSE(rocks[0]->IsHanging());
    EXPECT_GT(furthest, bridgeEnd) << "crossed the bridge";
    for (Ref<Object>& p : propObjects) {
        ASSERT_TRUE(p) << "a broken prop stays in the level";
        int free = 0;
        // Kinematic bodies are still held in place, so only the others count as loose pieces.
        for (RigidBody* rb : p->GetComponentsInChildren<RigidBody>()) free += rb->IsKinematic() ? 0 : 1;
        EXPECT_GT(free, 1) << p->Path() << " broke into pieces";
    }
    // The exact sum also catches a reward or coin paid twice.
    EXPECT_EQ(CoinsManager::Instance->GetEarnedCoins(), Enemy::kReward + coinValue);
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), coinsBefore + Enemy::kReward + coinValue);
}

}  // namespace
}  // namespace gr
