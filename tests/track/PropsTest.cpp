/*
 * Builds a breakable crate and a hanging rock from JSON and checks what sets each of them off.
 * Launched boxes supply the contacts, steps of 0.02 s carry them there, and the results are read
 * from the bodies, the colliders and the count of sounds played. Gravity stays off where the
 * striking speed matters and is turned on where things have to fall.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "track/DestroyObject.h"
#include "track/RockFall.h"

namespace gr {
namespace {

// A crate standing whole: its own collider on a root with a body (kinematic), and two pieces
// that wait kinematic with their colliders off. The second piece sits under an inactive holder,
// which the break must leave alone.
constexpr const char* kCrate = R"({
  "name": "Crate",
  "components": [
    {"type": "DestroyObject", "source": ".", "strength": 6},
    {"type": "SoundSource", "clip": "prop_break"},
    {"type": "RigidBody", "isKinematic": true},
    {"type": "Collider", "size": [1, 1, 1], "center": [0, 0.5, 0]}
  ],
  "children": [
    {"name": "Left", "position": [0, 0.5, -0.25], "components": [
      {"type": "RigidBody", "isKinematic": true}, {"type": "Collider", "size": [1, 1, 0.5], "enabled": false}]},
    {"name": "Right", "position": [0, 0.5, 0.25], "components": [
      {"type": "RigidBody", "isKinematic": true}, {"type": "Collider", "size": [1, 1, 0.5], "enabled": false}]},
    {"name": "Spare", "active": false, "children": [
      {"name": "Piece", "components": [{"type": "RigidBody", "isKinematic": true}, {"type": "Collider", "enabled": false}]}]}
  ]
})";

class PropsTest : public TrackFixture {
protected:
    // The path must lead to an existing object, as the result is followed without a check; "."
    // stands for the prop itself.
    static RigidBody* Body(Object& prop, const char* path) { return prop.FindChild(path)->GetComponent<RigidBody>(); }
};

TEST_F(PropsTest, PropBreaksOnlyAboveItsStrengthAndItsPiecesFall) {
    struct Case {
        float speed;
        bool breaks;
    } cases[] = {{5.9f, false}, {6.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Object* crate = InstantiateJson("test/Crate", kCrate);
        ASSERT_NE(crate, nullptr);
        Steps(1);
        // The count runs on across both cases, so each one compares with its own start.
        const int sounds = Played("prop_break");
        // The ball's front face starts at x -0.6 and the crate's side is at -0.5, so at about 6
        // m/s they touch within a step or two, well inside the 5 steps.
        RigidBody* ball = Launch("Striker", {-1.0f, 0.5f, 0}, {c.speed, 0, 0});
        Steps(5);
        EXPECT_EQ(Played("prop_break") - sounds, c.breaks ? 1 : 0);
        EXPECT_EQ(crate->GetComponent<Collider>() == nullptr, c.breaks) << "own collider removed";
        for (const char* piece : {".", "Left", "Right"}) {
            EXPECT_EQ(Body(*crate, piece)->IsKinematic(), !c.breaks) << piece;
            // The root's collider is gone after a break, so reading its enabled flag would follow
            // a null pointer.
            if (std::string(piece) == ".") continue;
            EXPECT_EQ(crate->FindChild(piece)->GetComponent<Collider>()->enabled, c.breaks) << piece;
        }
        EXPECT_TRUE(Body(*crate, "Spare/Piece")->IsKinematic()) << "inactive pieces are not part of the break";
        scene.DestroyImmediate(crate);
        scene.DestroyImmediate(&ball->GetObject());
    }
}

TEST_F(PropsTest, BrokenPiecesTumbleToTheGround) {
    Gravity();
    Floor();
    Object* crate = InstantiateJson("test/Crate", kCrate);
    Steps(1);
    crate->GetComponent<DestroyObject>()->Broke();
    Steps(150);
    for (const char* piece : {"Left", "Right"}) {
        const float y = crate->FindChild(piece)->GetTransform().Position().y;
        // A piece is 1 m high and 0.5 m thick, so its centre ends near 0.5 if it stands and near
        // 0.25 if it lies flat.
        EXPECT_GT(y, 0.2f) << piece << " rests on the ground";
        EXPECT_LT(y, 0.6f) << piece;
    }
    // The slab reaches down to y -1, so a root below that has passed through it, having lost its
    // collider in the break.
    EXPECT_LT(crate->GetTransform().Position().y, -1.0f) << "the emptied root falls away";
}

TEST_F(PropsTest, StrengthZeroBreaksOnAnyMovingContact) {
    Object* crate = InstantiateJson("test/Crate", kCrate);
    crate->GetComponent<DestroyObject>()->strength = 0.0f;
    Launch("Slow", {-1.0f, 0.5f, 0}, {0.5f, 0, 0});
    // The 0.1 m gap takes 10 steps at 0.5 m/s; the other 30 show that lasting contact does not
    // play the sound again.
    Steps(40);
    EXPECT_EQ(Played("prop_break"), 1);
}

// With the rock at y 5 the trigger covers y -1 to 5 and x -1 to 1, so a body can cross it below
// the sphere without touching the rock.
constexpr const char* kRock = R"({
  "name": "Rock", "position": [0, 5, 0],
  "components": [
    {"type": "RockFall"},
    {"type": "RigidBody", "mass": 20},
    {"type": "Collider", "shape": "sphere", "radius": 0.6},
    {"type": "Collider", "isTrigger": true, "size": [2, 6, 2], "center": [0, -3, 0]}
  ]
})";

TEST_F(PropsTest, RockHangsUntilAVehiclePartEntersItsTrigger) {
    Gravity();
    Object* rock = InstantiateJson("test/Rock", kRock);
    RockFall* fall = rock->GetComponent<RockFall>();
    Steps(1);
    ASSERT_TRUE(fall->IsHanging());
    // Other tags pass through the trigger and leave the rock hanging.
    for (const char* tag : {"", "Ground", "bodypart"}) Launch(fmt::format("Other{}", tag), {-2, 3, 0}, {5, 0, 0}, tag)->SetMass(1);
    // The lower-case tag among them shows that the match minds case.
    Steps(60);
    EXPECT_TRUE(fall->IsHanging());
    EXPECT_NEAR(rock->GetTransform().Position().y, 5.0f, 1e-4f);

    Launch("Part", {-2, 3, 0}, {5, 0, 0}, "BodyPart");
    // The part reaches the trigger after about 0.12 s (0.6 m at 5 m/s). That leaves the rock some
    // 0.48 s to fall about 1.1 m, just past the limit of 4.
    Steps(30);
    EXPECT_FALSE(fall->IsHanging());
    EXPECT_LT(rock->GetTransform().Position().y, 4.0f) << "falls under gravity";
    fall->Fall();  // one way: a second call changes nothing
    EXPECT_FALSE(fall->IsHanging());
}

}  // namespace
}  // namespace gr
