/*
 * Drops unit boxes onto static slabs, switches a collider or the kinematic flag between frames,
 * and checks the height at which each box ends up. The fixture builds the objects through the
 * component calls and advances the scene in frames of 0.02 s, so a switch made between two Run
 * calls shows only in later frames. Heights tell which surface holds a box: it rests half a metre
 * above the top of whatever carries it. A contact counter on the box backs this up. The last test
 * compares poses in the physics world with those of the scene objects instead.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

using namespace gr;

namespace {

// Counts since the last Reset. A sum of zero for enters and stays means that no contact was
// reported in the frames between, neither a new one nor one that went on.
class ContactCounter : public Component {
public:
    int enters = 0, stays = 0;
    void OnCollisionEnter(const Collision&) override { ++enters; }
    void OnCollisionStay(const Collision&) override { ++stays; }
    void Reset() { enters = stays = 0; }
};

// Switching colliders and the kinematic flag while the world runs, through the components the
// game uses. Bodies here may sleep: a switch must wake what it affects.
class ColliderSwitch : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Provide<PhysicsSystem>(&physics);
        scene.AddSystem(&physics);
    }
    // `top` is the height of the upper face: the slab is 1 m thick and centred half a metre lower,
    // so top = 2 fills y from 1 to 2 and a unit box comes to rest on it at y = 2.5.
    Collider* Slab(const std::string& name, float top) {
        Object* g = scene.CreateObject(name);
        g->GetTransform().localPosition = {0, top - 0.5f, 0};
        scene.BeginConstruction();
        auto* c = g->AddComponent<Collider>();
        c->size = {40, 1, 40};
        scene.EndConstruction(g);
        return c;
    }
    // A unit box body; with a foot, a second unit box collider on a child one metre below.
    Object* Box(glm::vec3 pos, bool kinematic = false, bool foot = false) {
        Object* o = scene.CreateObject("box");
        o->GetTransform().localPosition = pos;
        scene.BeginConstruction();
        auto* rb = o->AddComponent<RigidBody>();
        rb->isKinematic = kinematic;
        rb->neverSleep = false;
        o->AddComponent<Collider>();
        if (foot) {
            // The foot is made inside the same construction bracket as the body, and
            // EndConstruction gets only the root. With the foot the compound reaches 1.5 m below
            // its origin, without it 0.5 m.
            Object* f = scene.CreateObject("Foot", o);
            f->GetTransform().localPosition = {0, -1, 0};
            f->AddComponent<Collider>();
        }
        o->AddComponent<ContactCounter>();
        scene.EndConstruction(o);
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(0.02f);
    }
    static float Y(Object* o) { return o->GetTransform().Position().y; }
    // Only objects made by Box carry a counter; on any other the null result would be
    // dereferenced.
    static ContactCounter& Counter(Object* o) { return *o->GetComponent<ContactCounter>(); }

    // Declared before the scene, which keeps a pointer to it: members are destroyed in reverse
    // order, so the scene goes first.
    PhysicsSystem physics;
    Scene scene;
};

TEST_F(ColliderSwitch, OwnColliderOffStopsContactsAndOnRestoresThem) {
    Slab("ground", 0);
    Object* box = Box({0, 2, 0});
    Run(150);  // long enough to fall asleep on the ground
    ASSERT_NEAR(Y(box), 0.5f, 0.02f);
    ASSERT_EQ(Counter(box).enters, 1);

    box->GetComponent<Collider>()->SetEnabled(false);
    // Cleared after the switch, so that the landing counted above does not hide a contact reported
    // with the collider off.
    Counter(box).Reset();
    Run(25);
    EXPECT_EQ(Counter(box).enters + Counter(box).stays, 0);
    EXPECT_LT(Y(box), -0.5f) << "fell through the ground it no longer touches";

    box->GetComponent<RigidBody>()->Teleport({0, 2, 0}, glm::quat(1, 0, 0, 0));
    // The fall has built up speed; without this the box would start its second drop with it.
    box->GetComponent<RigidBody>()->SetVelocity(glm::vec3(0.0f));
    box->GetComponent<Collider>()->SetEnabled(true);
    Run(100);
    EXPECT_NEAR(Y(box), 0.5f, 0.02f);
    // The count was zero since the reset, so this is the landing after the collider came back.
    EXPECT_EQ(Counter(box).enters, 1);
    EXPECT_GT(Counter(box).stays, 0);
}

TEST_F(ColliderSwitch, ChildPartOfACompoundSwitchesAlone) {
    Slab("ground", 0);
    Object* box = Box({0, 3, 0}, false, true);
    Collider* foot = box->FindChild("Foot")->GetComponent<Collider>();
    Run(150);
    ASSERT_NEAR(Y(box), 1.5f, 0.02f) << "stands on its foot";

    foot->SetEnabled(false);
    Counter(box).Reset();
    Run(100);
    EXPECT_NEAR(Y(box), 0.5f, 0.02f) << "the foot went through the ground, the body did not";
    EXPECT_EQ(Counter(box).enters, 1) << "the body's own box touched down";

    // Lifted before the foot comes back: at y = 0.5 the foot would fill y from -1 to 0, inside the
    // ground slab.
    box->GetComponent<RigidBody>()->Teleport({0, 3, 0}, glm::quat(1, 0, 0, 0));
    foot->SetEnabled(true);
    Run(100);
    EXPECT_NEAR(Y(box), 1.5f, 0.02f);
}

TEST_F(ColliderSwitch, StaticColliderOffDropsWhatRestsOnIt) {
    Slab("ground", 0);
    Collider* shelf = Slab("shelf", 2);
    Object* box = Box({0, 3, 0});
    Run(150);
    ASSERT_NEAR(Y(box), 2.5f, 0.02f);

    shelf->SetEnabled(false);
    Run(100);
    EXPECT_NEAR(Y(box), 0.5f, 0.02f);

    // Back on, it holds a box dropped onto it again.
    shelf->SetEnabled(true);
    // The box on the ground ends at y = 1, level with the underside of the shelf, so it has to be
    // put above the shelf to land on it.
    box->GetComponent<RigidBody>()->Teleport({0, 3, 0}, glm::quat(1, 0, 0, 0));
    Run(100);
    EXPECT_NEAR(Y(box), 2.5f, 0.02f);
}

// A limb that rides along while alive (kinematic, no collider) and falls free afterwards, and back.
// Each lane switches in its own order: the game may call either switch first.
TEST_F(ColliderSwitch, KinematicAndDynamicWithTheColliderOnOrOff) {
    Slab("ground", 0);
    struct Lane {
        const char* name;
        float x;
        bool colliderFirst;
        Object* limb = nullptr;
    };
    // The lanes lie 10 m apart, so the unit boxes of one never touch those of the other.
    Lane lanes[] = {{"collider first", -5.0f, true}, {"body first", 5.0f, false}};
    auto set = [](Lane& l, bool kinematic, bool collider) {
        auto* rb = l.limb->GetComponent<RigidBody>();
        auto* col = l.limb->GetComponent<Collider>();
        // Just one of the two collider lines runs, before or after the body's switch, depending on
        // the lane.
        if (l.colliderFirst) col->SetEnabled(collider);
        rb->SetKinematic(kinematic);
        if (!l.colliderFirst) col->SetEnabled(collider);
    };
    std::vector<Object*> low, high;
    for (Lane& l : lanes) {
        // Built with its collider on and switched off before the first frame, so the box dropped
        // from y = 5 must never meet it.
        l.limb = Box({l.x, 3, 0}, true);
        set(l, true, false);
        low.push_back(Box({l.x, 5, 0}));
    }
    Run(100);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lanes[i].name);
        EXPECT_NEAR(Y(lanes[i].limb), 3.0f, 1e-4f) << "kinematic holds";
        EXPECT_NEAR(Y(low[i]), 0.5f, 0.02f) << "fell through the limb without a collider";
        EXPECT_EQ(Counter(lanes[i].limb).enters, 0);
    }

    for (Lane& l : lanes) set(l, false, true);
    Run(100);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lanes[i].name);
        // The lower box rests at 0.5 and its top is at 1, so the limb on it settles at 1 + 0.5.
        EXPECT_NEAR(Y(lanes[i].limb), 1.5f, 0.03f) << "fell and landed on the box below";
        EXPECT_GE(Counter(lanes[i].limb).enters, 1);
    }

    for (Lane& l : lanes) {
        set(l, true, true);
        // The limb was lying on the lower box; held at y = 3 it has its top at 3.5, which puts the
        // box dropped next at 4.
        l.limb->GetComponent<RigidBody>()->Teleport({l.x, 3, 0}, glm::quat(1, 0, 0, 0));
        high.push_back(Box({l.x, 5, 0}));
    }
    Run(100);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lanes[i].name);
        EXPECT_NEAR(Y(lanes[i].limb), 3.0f, 1e-4f);
        EXPECT_NEAR(Y(high[i]), 4.0f, 0.02f) << "rests on the kinematic limb";
    }

    for (Lane& l : lanes) {
        set(l, false, false);
        // Wipes the contacts from carrying the upper box, leaving only what is reported once the
        // collider is off.
        Counter(l.limb).Reset();
    }
    Run(60);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(lanes[i].name);
        EXPECT_LT(Y(lanes[i].limb), -3.0f) << "dynamic without a collider falls through everything";
        EXPECT_EQ(Counter(lanes[i].limb).enters + Counter(lanes[i].limb).stays, 0);
        EXPECT_NEAR(Y(high[i]), 1.5f, 0.03f) << "what rested on the limb fell onto the box below";
    }
}

// An animated limb: game code (an animator) writes the local pose of a child with a kinematic body,
// and the parent moves too, or only the parent. The body is where the object is at the next step.
TEST_F(ColliderSwitch, KinematicBodyOnAChildFollowsLocalPosesWrittenToIt) {
    Object* figure = scene.CreateObject("figure");
    Object* arm = scene.CreateObject("arm", figure);
    scene.BeginConstruction();
    arm->AddComponent<RigidBody>()->isKinematic = true;
    arm->AddComponent<Collider>();
    scene.EndConstruction(figure);
    RigidBody* rb = arm->GetComponent<RigidBody>();
    for (int i = 1; i <= 10; ++i) {
        figure->GetTransform().localPosition = {0.3f * float(i), 0, 0};
        arm->GetTransform().localPosition = {0, 1.0f + 0.1f * float(i), 0};
        arm->GetTransform().localRotation = glm::angleAxis(glm::radians(9.0f * float(i)), glm::vec3(0, 0, 1));
        Run(1);
        // Read from the physics world by handle, not from the object, so a body left behind by the
        // written pose would show. At i = 10 both should be at (3, 2, 0), turned by 90 degrees
        // about z.
        const Pose p = rb->World()->GetPose(rb->Handle());
        ASSERT_LT(glm::distance(p.position, arm->GetTransform().Position()), 1e-5f) << "frame " << i;
        // The absolute value is taken because q and -q are the same rotation.
        ASSERT_GT(std::abs(glm::dot(p.rotation, arm->GetTransform().Rotation())), 1.0f - 1e-6f) << "frame " << i;
    }
    // Only the parent moves now: the child's own local pose stays as it was.
    for (int i = 1; i <= 5; ++i) {
        figure->GetTransform().localPosition.x += 0.5f;
        // The arm sits straight above the figure's origin, on the axis of this turn, so the turn
        // changes only its rotation; its position changes through the shift in x alone.
        figure->GetTransform().localRotation = glm::angleAxis(glm::radians(5.0f * float(i)), glm::vec3(0, 1, 0));
        Run(1);
        const Pose p = rb->World()->GetPose(rb->Handle());
        ASSERT_LT(glm::distance(p.position, arm->GetTransform().Position()), 1e-5f) << "parent-only frame " << i;
        ASSERT_GT(std::abs(glm::dot(p.rotation, arm->GetTransform().Rotation())), 1.0f - 1e-6f) << "parent-only frame " << i;
    }
}

}  // namespace
