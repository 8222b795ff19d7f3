/*
 * Checks what kills an enemy and what its death changes. A fast enough strike on the root's
 * collider, unless tagged Ground, pays the reward, plays the sound, switches off the animator and
 * that collider, and frees the limbs with their own colliders on. The tests launch bodies at a
 * figure built from JSON, run steps, and read the enemy, its limbs and the wallet. The projection
 * and the ragdoll switches are also tested alone.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "track/Enemy.h"
#include "track/Ragdoll.h"

namespace gr {
namespace {

// A figure with its own box collider (static, its root has no body) and two limbs.
constexpr const char* kFigure = R"({
  "name": "Enemy", "position": [0, 0, 0],
  "components": [
    {"type": "Enemy", "source": ".", "ragdoll": ".", "animator": "."},
    {"type": "Animator", "tracks": [{"path": "Head", "position": [[0, 0, 1.35, 0], [0.5, 0, 1.4, 0]]}]},
    {"type": "Ragdoll", "bodyParts": ["Torso", "Head"]},
    {"type": "SoundSource", "clip": "enemy_death"},
    {"type": "Collider", "size": [0.6, 1.6, 0.6], "center": [0, 0.8, 0]}
  ],
  "children": [
    {"name": "Torso", "position": [0, 0.8, 0], "components": [
      {"type": "RigidBody", "mass": 2}, {"type": "Collider", "size": [0.4, 0.6, 0.3]}]},
    {"name": "Head", "position": [0, 1.35, 0], "components": [
      {"type": "RigidBody", "mass": 1}, {"type": "Collider", "shape": "sphere", "radius": 0.15},
      {"type": "FixedJoint", "connectedBody": "Torso"}]}
  ]
})";

class EnemyTest : public TrackFixture {
protected:
    // Gives null when the figure could not be built, so callers can assert on it.
    Enemy* Figure() {
        Object* root = InstantiateJson("test/Enemy", kFigure);
        return root ? root->GetComponent<Enemy>() : nullptr;
    }

    static RigidBody* Limb(Enemy& e, const char* name) { return e.GetObject().FindChild(name)->GetComponent<RigidBody>(); }
    static Collider* LimbCollider(Enemy& e, const char* name) { return e.GetObject().FindChild(name)->GetComponent<Collider>(); }
    static Collider* OwnCollider(Enemy& e) { return e.GetObject().GetComponent<Collider>(); }

    // While alive, the root's own collider takes the hits; the limbs are kinematic with their
    // colliders off.
    void ExpectAlive(Enemy& e) {
        EXPECT_FALSE(e.isDie);
        EXPECT_TRUE(e.animator->enabled);
        EXPECT_TRUE(OwnCollider(e)->enabled);
        for (const char* limb : {"Torso", "Head"}) {
            EXPECT_TRUE(Limb(e, limb)->IsKinematic()) << limb;
            EXPECT_FALSE(LimbCollider(e, limb)->enabled) << limb;
        }
    }
};

TEST_F(EnemyTest, StrikeFasterThanFiveKillsOnceAndPaysTen) {
    // The two speeds lie on either side of the limit of 5.
    struct Case {
        float speed;
        bool dies;
    } cases[] = {{4.9f, false}, {5.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Enemy* enemy = Figure();
        ASSERT_NE(enemy, nullptr);
        // Wallet and sound counts carry over from the case before, so only the differences are
        // compared.
        const int before = wallet->GetCoins();
        const int deathsBefore = Played("enemy_death");
        Steps(1);
        ExpectAlive(*enemy);
        // The ball's centre starts 0.65 from the face of the enemy's box (0.95 - 0.3); at 50 steps
        // per second, speed 4.9 covers 0.98 in the ten steps that follow, enough for contact.
        RigidBody* ball = Launch("Striker", {-0.95f, 0.8f, 0}, {c.speed, 0, 0});
        Steps(10);
        EXPECT_EQ(enemy->isDie, c.dies);
        EXPECT_EQ(wallet->GetCoins() - before, c.dies ? Enemy::kReward : 0);
        EXPECT_EQ(Played("enemy_death") - deathsBefore, c.dies ? 1 : 0);
        EXPECT_EQ(enemy->animator->enabled, !c.dies);
        if (c.dies) {
            EXPECT_FALSE(OwnCollider(*enemy)->enabled);
            for (const char* limb : {"Torso", "Head"}) {
                EXPECT_FALSE(Limb(*enemy, limb)->IsKinematic()) << limb;
                EXPECT_TRUE(LimbCollider(*enemy, limb)->enabled) << limb;
            }
            // Dead is final: a second call and a second hard hit change nothing.
            enemy->Die();
            // Aimed at the head's height, since the root's collider is off by now.
            Launch("Again", {-0.95f, 1.35f, 0}, {9, 0, 0});
            Steps(10);
            EXPECT_EQ(wallet->GetCoins() - before, Enemy::kReward);
            EXPECT_EQ(Played("enemy_death") - deathsBefore, 1);
        }
        // The next case builds its figure and ball at the same places, so both have to go.
        scene.DestroyImmediate(&enemy->GetObject());
        scene.DestroyImmediate(&ball->GetObject());
        RunFrames(1);
    }
}

TEST_F(EnemyTest, GroundNeverKillsAndItsContactSetsTheNormal) {
    Enemy* enemy = Figure();
    ASSERT_NE(enemy, nullptr);
    // At speed 20, only the Ground tag can spare the enemy.
    RigidBody* slab = Launch("Slab", {-0.95f, 0.8f, 0}, {20, 0, 0}, "Ground");
    Steps(1);
    Steps(3);
    ExpectAlive(*enemy);
    EXPECT_EQ(wallet->GetCoins(), 0);
    // The slab keeps pressing on the enemy's own collider: the latest contact's first normal.
    slab->SetVelocity({2, 0, 0});
    Steps(3);
    // A hit from the side gives a normal along x; its sign is left open.
    EXPECT_NEAR(std::abs(enemy->normal.x), 1.0f, 1e-3f);
    EXPECT_NEAR(enemy->normal.y, 0.0f, 1e-3f);
    EXPECT_FALSE(enemy->isDie);
}

TEST_F(EnemyTest, UntaggedAndForeignTagsKillAlike) {
    // The lower-case ground shows that the tag must match exactly to protect the enemy.
    for (const char* tag : {"", "ground", "BodyPart"}) {
        Enemy* enemy = Figure();
        RigidBody* ball = Launch("Striker", {-0.95f, 0.8f, 0}, {6, 0, 0}, tag);
        Steps(6);
        EXPECT_TRUE(enemy->isDie) << "tag '" << tag << "'";
        scene.DestroyImmediate(&enemy->GetObject());
        scene.DestroyImmediate(&ball->GetObject());
    }
    // The wallet is not reset in the loop, so the three kills add up.
    EXPECT_EQ(wallet->GetCoins(), 3 * Enemy::kReward);
}

TEST_F(EnemyTest, DeadFigureFallsAndRestsOnTheGround) {
    Gravity();
    Floor();
    Enemy* enemy = Figure();
    Steps(1);
    enemy->Die();
    Steps(200);
    RigidBody* torso = Limb(*enemy, "Torso");
    const glm::vec3 p = torso->GetTransform().Position();
    // The torso starts at y = 0.8, so this needs a drop of more than 0.3.
    EXPECT_LT(p.y, 0.5f) << "fell";
    EXPECT_GT(p.y, 0.0f) << "rests on the ground, not through it";
    EXPECT_LT(glm::length(torso->Velocity()), 0.05f);
}

TEST_F(EnemyTest, ProjectRemovesTheNormalPart) {
    Enemy* enemy = MakeComponent<Enemy>();
    EXPECT_EQ(enemy->Project({1, 2, 3}), glm::vec3(1, 2, 3)) << "no ground seen yet";
    enemy->normal = {0, 1, 0};
    EXPECT_EQ(enemy->Project({0, 4, 0}), glm::vec3(0));
    // The result is the vector minus the normal times their dot product: the dot is 2, so y goes
    // from 2 to 0.
    EXPECT_EQ(enemy->Project({1, 2, 3}), glm::vec3(1, 0, 3));
    enemy->normal = {0, 2, 0};  // used as stored, never normalised
    // The dot is 2 and the normal's y is 2, so y becomes 1 - 2 * 2 = -3, where a unit normal would
    // give 0.
    EXPECT_EQ(enemy->Project({1, 1, 0}), glm::vec3(1, -3, 0));
}

TEST_F(EnemyTest, RagdollOperationsSetKinematicAndColliders) {
    Object* root = InstantiateJson("test/Enemy", kFigure);
    Ragdoll* ragdoll = root->GetComponent<Ragdoll>();
    Steps(1);
    RigidBody* torso = root->FindChild("Torso")->GetComponent<RigidBody>();
    Collider* torsoCollider = root->FindChild("Torso")->GetComponent<Collider>();
    ASSERT_TRUE(torso->IsKinematic());
    ASSERT_FALSE(torsoCollider->enabled);
    // Each row differs from the state before it in a single flag, beginning from kinematic with
    // the collider off, and the last row returns there.
    struct Step {
        void (Ragdoll::*op)();
        bool kinematic, collider;
    } steps[] = {{&Ragdoll::Activate, false, false}, {&Ragdoll::ActivateWitchCollision, false, true},
                 {&Ragdoll::Deactivate, true, true}, {&Ragdoll::DeactivateWitchCollision, true, false}};
    for (const Step& s : steps) {
        (ragdoll->*s.op)();
        EXPECT_EQ(torso->IsKinematic(), s.kinematic);
        // The physics world is asked too, as the component's flag alone would not show that the
        // body changed.
        EXPECT_EQ(physics.World().IsKinematic(torso->Handle()), s.kinematic);
        EXPECT_EQ(torsoCollider->enabled, s.collider);
        EXPECT_EQ(physics.World().IsColliderEnabled(torsoCollider->Handle()), s.collider);
    }
}

}  // namespace
}  // namespace gr
