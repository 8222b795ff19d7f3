/*
 * Checks two ways for a component class to hold a single instance in a static Ref: either the
 * first one keeps the slot and a later one removes itself, or the newest takes the slot over. Both
 * component classes claim the slot from Awake, which has already run when AddComponent returns.
 * The static Refs outlive each test's scene, so the fixture resets class state before every test.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SingleInstance.h"

using namespace gr;

namespace {

class Keeper : public Component {
public:
    static Ref<Keeper> Instance;
    bool claimed = false;
    void Awake() override { claimed = SingleInstance::KeepFirst(Instance, *this); }
};
Ref<Keeper> Keeper::Instance;

class Latest : public Component {
public:
    static Ref<Latest> Instance;
    void Awake() override { SingleInstance::Replace(Instance, *this); }
};
Ref<Latest> Latest::Instance;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { Scene::ResetClassState(); }
    Scene scene;
};

TEST_F(SingleInstanceTest, TheFirstKeeperSurvivesLoadsAndALaterOneRemovesItsOwnComponent) {
    Object* a = scene.CreateObject("A");
    Keeper* first = a->AddComponent<Keeper>();
    EXPECT_TRUE(first->claimed);
    EXPECT_TRUE(a->survivesLoads);
    Object* b = scene.CreateObject("B");
    Keeper* second = b->AddComponent<Keeper>();
    EXPECT_FALSE(second->claimed);
    EXPECT_TRUE(second->IsDestroyPending());
    EXPECT_FALSE(b->IsDestroyPending()) << "its object stays";
    EXPECT_FALSE(b->survivesLoads);
    EXPECT_EQ(Keeper::Instance.Get(), first);

    // Once the first is on its way out, a new one may take over.
    scene.Destroy(first);
    // Nothing updates the scene after Destroy, so KeepFirst has to treat an instance that is
    // merely pending destruction as gone.
    Keeper* third = scene.CreateObject("C")->AddComponent<Keeper>();
    EXPECT_TRUE(third->claimed);
    EXPECT_EQ(Keeper::Instance.Get(), third);
}

TEST_F(SingleInstanceTest, ReplaceTakesTheLatestAndAProgramStartForgetsBothKinds) {
    scene.CreateObject("A")->AddComponent<Latest>();
    Latest* second = scene.CreateObject("B")->AddComponent<Latest>();
    EXPECT_EQ(Latest::Instance.Get(), second);
    scene.CreateObject("K")->AddComponent<Keeper>();
    // Without a filled slot here, the empty check after the reset would prove nothing.
    ASSERT_TRUE(Keeper::Instance);
    Scene::ResetClassState();
    EXPECT_FALSE(Latest::Instance);
    EXPECT_FALSE(Keeper::Instance);
}

}  // namespace
