/*
 * Runs a real scene with a PhysicsSystem and checks what its components see: falls, contacts,
 * triggers, joint breaks, hiding, destruction and the replacement of the world. The fixture hands
 * the system to the scene, its helpers build objects there, and Run advances it by frames of 0.02
 * s. A Listener on an object counts the callbacks that reach it. The tests compare those counts
 * and the positions with motion worked out by hand, so a changed frame count or height shifts what
 * they prove.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace gr;

namespace {

// Counts callbacks and keeps what the latest one carried. Collision and trigger enters share
// lastOtherTag, so the later of the two wins.
class Listener : public Component {
public:
    int enters = 0, stays = 0, triggers = 0, breaks = 0;
    glm::vec3 lastImpulse{0.0f};
    std::string lastOtherTag;
    void OnCollisionEnter(const Collision& c) override {
        ++enters;
        lastImpulse = c.impulse;
        lastOtherTag = c.object ? c.object->tag : "";
    }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void OnTriggerEnter(const TriggerContact& t) override {
        ++triggers;
        lastOtherTag = t.object ? t.object->tag : "";
    }
    void OnJointBreak(const JointBreak&) override { ++breaks; }
};

class PhysicsScene : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Provide<PhysicsSystem>(&physics);
        scene.AddSystem(&physics);
    }
    Object* Ground() {
        Object* g = scene.CreateObject("ground");
        g->tag = "Ground";
        // The slab is 1 high and centred at -0.5, so its top lies at y = 0 and a unit box rests on
        // it with its centre at 0.5.
        g->GetTransform().localPosition = {0, -0.5f, 0};
        scene.BeginConstruction();  // fields first, then the creation hook, as a template would
        g->AddComponent<Collider>()->size = {40, 1, 40};
        scene.EndConstruction(g);
        return g;
    }
    Object* Box(const std::string& name, glm::vec3 pos, bool kinematic = false) {
        Object* o = scene.CreateObject(name);
        o->tag = "BodyPart";
        o->GetTransform().localPosition = pos;
        scene.BeginConstruction();
        auto* rb = o->AddComponent<RigidBody>();
        rb->isKinematic = kinematic;
        o->AddComponent<Collider>();
        scene.EndConstruction(o);
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    // Declared before scene and so destroyed after it: the scene is given a pointer to this
    // system.
    PhysicsSystem physics;
    Scene scene;
};

TEST_F(PhysicsScene, DynamicBodyFallsLandsAndReportsOneContactBegin) {
    Ground();
    Object* box = Box("box", {0, 3, 0});
    auto* l = box->AddComponent<Listener>();
    // 120 frames are 2.4 s. The drop from 3 to 0.5 takes about sqrt(2 * 2.5 / 9.81) = 0.71 s, some
    // 36 frames, which leaves more than 80 on the ground for the stay count.
    Run(120);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(l->enters, 1);
    EXPECT_GT(l->stays, 10);
    EXPECT_EQ(l->lastOtherTag, "Ground");
    EXPECT_GT(l->lastImpulse.y, 0.0f);  // the ground pushed the box up
}

TEST_F(PhysicsScene, KinematicBodyHoldsUntilSwitchedToDynamicAndFollowsItsObject) {
    Ground();
    Object* box = Box("box", {0, 3, 0}, true);
    Run(30);
    EXPECT_NEAR(box->GetTransform().Position().y, 3.0f, 1e-4f);
    box->GetTransform().SetPosition({2, 4, 0});  // a drag in the build phase
    Run(1);
    auto* rb = box->GetComponent<RigidBody>();
    EXPECT_NEAR(rb->World()->GetPose(rb->Handle()).position.x, 2.0f, 1e-4f);
    rb->SetKinematic(false);
    Run(150);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(box->GetTransform().Position().x, 2.0f, 0.05f);
}

TEST_F(PhysicsScene, JointBreakNotifiesItsObjectAndRemovesTheJointComponent) {
    Object* anchor = Box("anchor", {0, 5, 0}, true);
    Object* weight = Box("weight", {0, 4, 0});
    auto* l = weight->AddComponent<Listener>();
    auto* joint = weight->AddComponent<FixedJoint>();
    joint->connectedBody.Reset(anchor->GetComponent<RigidBody>());
    joint->breakForce = 5.0f;  // below the 9.81 N the 1 kg weight pulls with
    // The joint was added outside a construction block, so its fields are set after AddComponent
    // has returned. Create() is therefore called by hand, once the connected body and the break
    // force are in place.
    ASSERT_TRUE(joint->Create());
    Run(10);
    EXPECT_EQ(l->breaks, 1);
    EXPECT_EQ(weight->GetComponent<FixedJoint>(), nullptr);
    EXPECT_LT(weight->GetTransform().Position().y, 3.9f);
}

TEST_F(PhysicsScene, StrongJointHolds) {
    Object* anchor = Box("anchor", {0, 5, 0}, true);
    Object* weight = Box("weight", {0, 4, 0});
    auto* l = weight->AddComponent<Listener>();
    auto* joint = weight->AddComponent<FixedJoint>();
    joint->connectedBody.Reset(anchor->GetComponent<RigidBody>());
    joint->breakForce = 30.0f;
    ASSERT_TRUE(joint->Create());
    Run(50);
    EXPECT_EQ(l->breaks, 0);
    EXPECT_NEAR(weight->GetTransform().Position().y, 4.0f, 0.05f);
}

TEST_F(PhysicsScene, TriggerReportsEnterToBothSidesOnce) {
    Object* finish = scene.CreateObject("finish");
    finish->GetTransform().localPosition = {0, 1, 0};
    scene.BeginConstruction();
    auto* tc = finish->AddComponent<Collider>();
    tc->isTrigger = true;
    tc->size = {4, 4, 4};
    auto* fl = finish->AddComponent<Listener>();
    scene.EndConstruction(finish);
    Object* box = Box("box", {0, 6, 0});
    auto* bl = box->AddComponent<Listener>();
    // The trigger spans y from -1 to 3. In 2 s the box falls almost 20 m with no ground below, so
    // it passes right through, and each side must still count a single enter.
    Run(100);
    EXPECT_EQ(fl->triggers, 1);
    EXPECT_EQ(fl->lastOtherTag, "BodyPart");
    EXPECT_EQ(bl->triggers, 1);
}

// Every load starts on a world as new as the first: one that never held anything is kept, any
// other is replaced by a fresh one with the same settings.
TEST_F(PhysicsScene, ALoadKeepsAnUnusedWorldAndReplacesAUsedOne) {
    physics.World().SetGravity({0.0f, -5.0f, 0.0f});
    const PhysicsWorld* unused = &physics.World();
    physics.SceneUnloaded(scene);
    EXPECT_EQ(&physics.World(), unused);

    // Leaves the world empty again but no longer unused: having held the ground's collider is
    // enough for the next unload to replace it.
    scene.DestroyImmediate(Ground());
    const PhysicsWorld* used = &physics.World();
    physics.SceneUnloaded(scene);
    EXPECT_NE(&physics.World(), used);
    EXPECT_TRUE(physics.World().IsPristine());
    EXPECT_EQ(physics.World().Gravity(), glm::vec3(0.0f, -5.0f, 0.0f));

    const PhysicsWorld* stepped = &physics.World();
    Run(1);
    physics.SceneUnloaded(scene);
    EXPECT_NE(&physics.World(), stepped) << "a world that stepped, even with nothing in it";
}

TEST_F(PhysicsScene, HiddenBodyLeavesTheSimulationAndDestroyedBodyIsGone) {
    Ground();
    Object* box = Box("box", {0, 3, 0});
    box->SetActive(false);
    Run(50);
    EXPECT_NEAR(box->GetTransform().Position().y, 3.0f, 1e-4f);
    box->SetActive(true);
    Run(100);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 0.05f);
    // The handle is copied while the component is alive; after Destroy it is the world that tells
    // whether the handle still names a body.
    BodyHandle h = box->GetComponent<RigidBody>()->Handle();
    scene.Destroy(box);
    Run(1);
    EXPECT_FALSE(physics.World().IsValid(h));
}

}  // namespace
