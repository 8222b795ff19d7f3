/*
 * Builds bridges from JSON and checks the chain they form: plank bodies in hierarchy order, joints
 * tied to the next plank, and kinematic ends. Each test runs physics steps between creating a
 * bridge and looking at it. One also loads the middle to see that the links hold; the others cover
 * a single plank and sizes that give none.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/physics/HingeJoint.h"
#include "track/Bridge.h"
#include "track/BridgeBuilder.h"

namespace gr {
namespace {

class BridgeTest : public TrackFixture {
protected:
    // Doubled braces are fmt's escape for literal JSON braces; the bridge stands at y = 2.
    Object* MakeBridge(int planks, float length) {
        return InstantiateJson(fmt::format("test/Bridge{}", planks), fmt::format(R"({{
          "name": "Bridge", "position": [0, 2, 0],
          "components": [{{"type": "Bridge"}}, {{"type": "BridgeBuilder", "planks": {}, "length": {}}}]}})",
                                                                                   planks, length));
    }
    // The order matters: the chain test matches index i here with the joint of the same index.
    static std::vector<RigidBody*> Planks(Object& bridge) {
        std::vector<RigidBody*> out;
        for (RigidBody* rb : bridge.GetComponentsInChildren<RigidBody>()) out.push_back(rb);
        return out;
    }
};

TEST_F(BridgeTest, TenPlanksChainToTheNextAndHangBetweenFixedEnds) {
    Gravity();
    Object* bridge = MakeBridge(10, 10.0f);
    Steps(1);
    Bridge* chain = bridge->GetComponent<Bridge>();
    const std::vector<RigidBody*> planks = Planks(*bridge);
    ASSERT_EQ(planks.size(), 10u);
    ASSERT_EQ(chain->joints.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        Joint* joint = chain->joints[i].Get();
        EXPECT_EQ(&joint->GetObject(), &planks[i]->GetObject()) << "hierarchy order";
        if (i + 1 < 10) {
            EXPECT_EQ(joint->connectedBody.Get(), planks[i + 1]) << i;
            EXPECT_TRUE(joint->IsCreated()) << i;
        } else {
            EXPECT_EQ(joint->connectedBody.Get(), nullptr) << "the last keeps what it was given";
        }
        // Only the two ends are kinematic, so the eight planks between them can move.
        EXPECT_EQ(planks[i]->IsKinematic(), i == 0 || i == 9) << i;
    }
    // A load in the middle: the chain sags a little and holds.
    RigidBody* load = Box("Load", {5.0f, 2.6f, 0}, glm::vec3(1.0f));
    load->SetMass(50.0f);
    Steps(150);
    const float middle = planks[5]->GetTransform().Position().y;
    // The planks start at y = 1.9, so this asks for a drop of more than 0.1.
    EXPECT_LT(middle, 1.8f) << "sags under the load";
    EXPECT_GT(middle, 0.5f) << "holds it";
    EXPECT_GT(load->GetTransform().Position().y, middle);
    for (std::size_t i = 0; i + 1 < planks.size(); ++i) {
        const float gap = glm::distance(planks[i]->GetTransform().Position(), planks[i + 1]->GetTransform().Position());
        // Ten planks over a length of 10 sit 1 apart, so a link may stretch by less than a tenth.
        EXPECT_LT(gap, 1.1f) << "planks " << i << " and " << i + 1 << " stay linked";
    }
    // This is 0.1 below the bridge's own y of 2; the kinematic ends must not give way under the
    // load.
    EXPECT_NEAR(planks[0]->GetTransform().Position().y, 1.9f, 1e-4f) << "first plank fixed";
    EXPECT_NEAR(planks[9]->GetTransform().Position().y, 1.9f, 1e-4f) << "last plank fixed";
}

TEST_F(BridgeTest, OnePlankIsFixedAndHasNothingToChain) {
    Gravity();
    Object* bridge = MakeBridge(1, 3.0f);
    Steps(30);
    Bridge* chain = bridge->GetComponent<Bridge>();
    ASSERT_EQ(chain->joints.size(), 1u);
    // The only plank is also the last, so its joint has no next body to connect to.
    EXPECT_EQ(chain->joints[0]->connectedBody.Get(), nullptr);
    const std::vector<RigidBody*> planks = Planks(*bridge);
    ASSERT_EQ(planks.size(), 1u);
    EXPECT_TRUE(planks[0]->IsKinematic());
    // A single plank is centred on the length: 3.0 / 2 = 1.5.
    EXPECT_NEAR(planks[0]->GetTransform().Position().x, 1.5f, 1e-4f);
    EXPECT_NEAR(planks[0]->GetTransform().Position().y, 1.9f, 1e-4f);
}

TEST_F(BridgeTest, BadSizesBuildNothing) {
    // Zero planks, zero length and a negative count must each leave the bridge empty.
    for (auto [planks, length] : {std::pair{0, 5.0f}, std::pair{4, 0.0f}, std::pair{-2, 3.0f}}) {
        Object* bridge = MakeBridge(planks, length);
        Steps(1);
        EXPECT_TRUE(Planks(*bridge).empty());
        EXPECT_TRUE(bridge->GetComponent<Bridge>()->joints.empty());
        scene.DestroyImmediate(bridge);
    }
}

}  // namespace
}  // namespace gr
