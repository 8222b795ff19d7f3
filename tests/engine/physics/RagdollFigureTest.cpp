/*
 * Drops a jointed figure of six bodies onto a floor six times, each with a different push, and
 * checks that it stays in one piece and ends up lying still. The fixture registers the component
 * types, stores the figure as a template with the shared body settings pasted in, and builds the
 * floor. For each push the test makes a fresh copy, checks that it hangs still while kinematic,
 * then switches its bodies to dynamic and steps the scene frame by frame. The scene holds pointers
 * to the physics system and the template library, so both must outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConeJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace gr;

namespace {

// A six-body figure as content would write it: a torso with head, arms and legs as bodies of their
// own, joined by cone joints (neck, shoulders) and limited hinges (hips). While it stands every
// body is kinematic with its collider off.
const char* kFigure = R"({"name":"Figure","children":[
  {"name":"Torso","position":[0,1.2,0],"components":[
     {"type":"RigidBody","mass":4,@BODY@},
     {"type":"Collider","size":[0.4,0.6,0.25],"enabled":false}],
   "children":[
     {"name":"Head","position":[0,0.45,0],"components":[
        {"type":"RigidBody","mass":1,@BODY@},
        {"type":"Collider","shape":"sphere","radius":0.15,"enabled":false},
        {"type":"ConeJoint","connectedBody":"Torso","anchor":[0,-0.15,0],"axis":[0,1,0],"swingLimit":30,"twistLimit":30}]},
     {"name":"ArmL","position":[-0.3,0.0,0],"components":[
        {"type":"RigidBody","mass":0.7,@BODY@},
        {"type":"Collider","shape":"capsule","radius":0.07,"height":0.5,"enabled":false},
        {"type":"ConeJoint","connectedBody":"Torso","anchor":[0,0.25,0],"axis":[0,-1,0],"swingLimit":80,"twistLimit":20}]},
     {"name":"ArmR","position":[0.3,0.0,0],"components":[
        {"type":"RigidBody","mass":0.7,@BODY@},
        {"type":"Collider","shape":"capsule","radius":0.07,"height":0.5,"enabled":false},
        {"type":"ConeJoint","connectedBody":"Torso","anchor":[0,0.25,0],"axis":[0,-1,0],"swingLimit":80,"twistLimit":20}]},
     {"name":"LegL","position":[-0.11,-0.7,0],"components":[
        {"type":"RigidBody","mass":1.2,@BODY@},
        {"type":"Collider","shape":"capsule","radius":0.09,"height":0.7,"enabled":false},
        {"type":"HingeJoint","connectedBody":"Torso","anchor":[0,0.38,0],"axis":[1,0,0],
         "useLimits":true,"lowerAngle":-20,"upperAngle":90}]},
     {"name":"LegR","position":[0.11,-0.7,0],"components":[
        {"type":"RigidBody","mass":1.2,@BODY@},
        {"type":"Collider","shape":"capsule","radius":0.09,"height":0.7,"enabled":false},
        {"type":"HingeJoint","connectedBody":"Torso","anchor":[0,0.38,0],"axis":[1,0,0],
         "useLimits":true,"lowerAngle":-20,"upperAngle":90}]}]}]})";

// What every body of the figure shares: it may sleep, does not collide with its own limbs, and is
// damped and put to sleep early enough that a fallen figure lies still within a few seconds.
const char* kLimbBody = R"("isKinematic":true,"neverSleep":false,"selfCollision":false,"linearDamping":0.05,
  "angularDamping":0.85,"sleepLinear":1.6,"sleepAngular":2.5,"rollingFriction":0.02)";

class RagdollFigure : public ::testing::Test {
protected:
    // The types are registered before anything is built, because the template names its components
    // by these strings.
    void SetUp() override {
        ComponentRegistry::Register<RigidBody>("RigidBody");
        ComponentRegistry::Register<Collider>("Collider");
        ComponentRegistry::Register<ConeJoint>("ConeJoint");
        ComponentRegistry::Register<HingeJoint>("HingeJoint");
        scene.Provide<PhysicsSystem>(&physics);
        scene.AddSystem(&physics);
        std::string text = kFigure;
        // Replaces the six-character marker with the shared settings, searching again from the
        // start each time. The loop ends because the pasted text does not contain the marker
        // itself.
        for (size_t at; (at = text.find("@BODY@")) != std::string::npos;) text.replace(at, 6, kLimbBody);
        lib.Add("track/Figure", Json::parse(text));
        Object* ground = scene.CreateObject("ground");
        // With the collider one metre high and its centre at -0.5, the floor's upper face lies at
        // y = 0. The height checks in the test rely on that.
        ground->GetTransform().localPosition = {0, -0.5f, 0};
        // The size is set between the begin and end calls, so the collider already has it when
        // construction of the ground ends.
        scene.BeginConstruction();
        ground->AddComponent<Collider>()->size = {40, 1, 40};
        scene.EndConstruction(ground);
    }
    // At 0.02 s a frame, 50 frames make one second and 300 make the six seconds the test allows
    // for the fall.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    // Members are destroyed in reverse order of declaration, so the scene goes first, while the
    // physics system and library it points to still exist. Keep it declared last.
    PhysicsSystem physics;
    TemplateLibrary lib{"/nonexistent"};
    Scene scene{&lib};
};

// The figure is rebuilt for each push, so no pose or velocity carries over from one case to the
// next.
TEST_F(RagdollFigure, FallsAsOneBodyOfLimbsAndComesToRest) {
    struct Kick {
        glm::vec3 velocity;
        glm::vec3 spin;
    };
    // The first entry has no push at all and tests a plain collapse; the others mix sideways,
    // upward and spinning throws.
    const Kick kicks[] = {{{0, 0, 0}, {0, 0, 0}},   {{4, 3, 1}, {0, 0, -5}},  {{9, 6, 2}, {3, 0, -15}},
                          {{-6, 8, 3}, {10, 5, 2}}, {{12, 2, 0}, {0, 0, 20}}, {{0, 0, -8}, {20, 0, 0}}};
    for (const Kick& kick : kicks) {
        // Adds the push to the failure messages, since the six cases share the same assertions.
        SCOPED_TRACE(testing::Message() << "kick " << kick.velocity.x << "," << kick.velocity.y << "," << kick.velocity.z);
        Object* figure = scene.Instantiate(*lib.Get("track/Figure"));
        // Raises the root by 0.5, so the torso, 1.2 above it in the template, stands at 1.7.
        figure->GetTransform().SetPosition({0, 0.5f, 0});  // held above the ground
        Run(5);
        Object* torso = figure->FindChild("Torso");
        // The torso goes in first, as the push below is given to index 0. The limbs are looked up
        // under it because they are its children.
        std::vector<RigidBody*> bodies = {torso->GetComponent<RigidBody>()};
        for (const char* limb : {"Head", "ArmL", "ArmR", "LegL", "LegR"})
            bodies.push_back(torso->FindChild(limb)->GetComponent<RigidBody>());
        // A missing body ends the test here, before the loops below use the pointers.
        for (RigidBody* rb : bodies) ASSERT_NE(rb, nullptr);
        // Five frames are 0.1 s, in which a body falling freely at 9.81 m/s² would drop about 5
        // cm, far beyond this tolerance.
        ASSERT_NEAR(torso->GetTransform().Position().y, 1.7f, 1e-4f) << "kinematic: stays where placed";

        // Struck: everything turns dynamic with its collider on, and the torso is knocked away.
        for (RigidBody* rb : bodies) {
            rb->SetKinematic(false);
            rb->GetObject().GetComponent<Collider>()->SetEnabled(true);
        }
        // Only the torso gets the velocity, after it has become dynamic. The limbs start at rest
        // and are dragged along by their joints, which loads those joints hard in the first
        // frames.
        bodies[0]->SetVelocity(kick.velocity);
        bodies[0]->SetAngularVelocity(kick.spin);

        // Both start at values that the first frame replaces: a limb is farther than 0 from the
        // torso, and the figure starts well below 10.
        float farthest = 0.0f, lowest = 10.0f;
        for (int frame = 0; frame < 300; ++frame) {
            // Stepping one frame at a time catches a joint that stretches briefly in mid-fall and
            // closes again before the end.
            Run(1);
            const glm::vec3 t = torso->GetTransform().Position();
            // The torso is in this list too; its distance to itself is 0 and cannot raise the
            // maximum, while its height does count for the minimum.
            for (RigidBody* rb : bodies) {
                farthest = std::max(farthest, glm::distance(rb->GetTransform().Position(), t));
                lowest = std::min(lowest, rb->GetTransform().Position().y);
            }
        }
        // A limb's centre is at most its joint's reach from the torso's centre (0.75 m for a leg).
        EXPECT_LT(farthest, 0.8f) << "a limb came loose";
        // This looks at body centres. With the floor at 0, a centre at or below that height means
        // the limb has sunk in by at least its own radius.
        EXPECT_GT(lowest, 0.0f) << "a limb went into the ground";
        std::vector<glm::vec3> rest;
        for (RigidBody* rb : bodies) {
            SCOPED_TRACE(rb->GetObject().Path());
            EXPECT_TRUE(rb->World()->IsSleeping(rb->Handle())) << "still moving after 6 s";
            EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
            EXPECT_LT(glm::length(rb->AngularVelocity()), 0.1f);
            EXPECT_LT(rb->GetTransform().Position().y, 0.5f) << "lies on the ground";
            rest.push_back(rb->GetTransform().Position());
        }
        // One more second shows that the pose really holds: a slow creep could pass the speed
        // limits above but not the limit of 1 mm.
        Run(50);
        for (size_t i = 0; i < bodies.size(); ++i)
            EXPECT_LT(glm::distance(bodies[i]->GetTransform().Position(), rest[i]), 1e-3f) << "jitters at rest";
        // The old figure is removed and a frame is run before the next copy is made, so that the
        // next one does not land on it.
        scene.Destroy(figure);
        Run(1);
    }
}

}  // namespace
