/*
 * Runs the content's track templates on a flat track under gravity and checks that they build
 * without logged problems, play their effect once when triggered, and remain in the world after
 * breaking or dying. Tests place objects by template name, run frames or 0.02 s steps, then
 * inspect the components. Objects that must outlast a long run are held through Ref, which turns
 * false once its object is gone.
 */
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "track/Coins.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/Track.h"

namespace gr {
namespace {

// The content's track objects on a real track, under gravity.
class TrackTemplatesTest : public TrackFixture {
protected:
    // The base goes first: it adds the clips and switches gravity off, so Gravity() has to come
    // after it.
    void SetUp() override {
        TrackFixture::SetUp();
        Gravity();
        InstantiateJson("test/Ground", R"({"name": "Ground", "components": [{"type": "Track", "profile": [[-30, 0], [30, 0]]}]})");
    }
    // The name must exist, since the lookup is dereferenced unchecked. The object is built at the
    // template's own position and only then moved.
    Object* Place(const std::string& tpl, const glm::vec3& at) {
        Object* o = scene.Instantiate(*templates.Get(tpl));
        o->GetTransform().SetPosition(at);
        return o;
    }
};

TEST_F(TrackTemplatesTest, EveryTemplateBuildsWithoutComplaint) {
    // Opened before the first Get(), so problems logged while a template is fetched count too.
    ScopedLogCapture capture;
    for (const char* tpl : {"track/Enemy", "track/Coin", "track/Crate", "track/Barrel", "track/Fence", "track/Rock",
                            "track/Bridge", "track/Snow", "track/Finish"})
        ASSERT_NE(templates.Get(tpl), nullptr) << tpl;
    float x = -20.0f;
    for (const char* tpl : {"track/Enemy", "track/Coin", "track/Crate", "track/Barrel", "track/Fence", "track/Rock",
                            "track/Bridge", "track/Finish"})
        Place(tpl, {x += 5.0f, 0, 0});
    Steps(100);
    // front() is evaluated only when the check fails, so it never touches an empty list.
    EXPECT_TRUE(capture.Sink().Problems().empty()) << capture.Sink().Problems().front();
}

// Each object shows its own effect when its rule fires, and the snow falls from the start.
TEST_F(TrackTemplatesTest, EffectsPlayWhenTheirObjectReacts) {
    Object* enemy = Place("track/Enemy", {-10, 0, 0});
    Object* crate = Place("track/Crate", {-5, 0, 0});
    Object* coin = Place("track/Coin", {0, 0, 0});
    Object* snow = Place("track/Snow", {5, 0, 0});
    RunFrames(2);
    auto burst = [](Object* o, const char* child) { return o->FindChild(child)->GetComponent<ParticleSystem>(); };
    EXPECT_TRUE(snow->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_EQ(burst(enemy, "Dust")->PlayCount(), 0);
    // Called directly rather than through a collision, so the effects are tested without depending
    // on a hit.
    enemy->GetComponent<Enemy>()->Die();
    crate->GetComponent<DestroyObject>()->Broke();
    coin->GetComponent<Coins>()->Collect();
    for (auto [o, child] : {std::pair{enemy, "Dust"}, std::pair{crate, "Splinters"}, std::pair{coin, "Burst"}}) {
        ParticleSystem* effect = burst(o, child);
        EXPECT_EQ(effect->PlayCount(), 1) << child;
        EXPECT_GT(effect->Emitter().Settings().burst, 0) << child;
    }
    RunFrames(3);
    EXPECT_GT(burst(crate, "Splinters")->Emitter().Particles().size(), 10u);
}

TEST_F(TrackTemplatesTest, BrokenPropsStayInTheWorld) {
    float x = -10.0f;
    std::vector<Ref<Object>> props;
    // Props stand at x -4, 2 and 8, which leaves room for the part launched 1.5 to the left of
    // each.
    for (const char* tpl : {"track/Crate", "track/Barrel", "track/Fence"}) props.emplace_back(Place(tpl, {x += 6.0f, 0, 0}));
    Steps(20);
    // Broken by what breaks them on a level: a heavy part driving into them.
    for (auto& p : props) {
        p->GetComponent<DestroyObject>()->strength = 1.0f;
        RigidBody* part = Launch("Part", p->GetTransform().Position() + glm::vec3(-1.5f, 0.5f, 0), {4, 0, 0});
        part->SetMass(4.0f);
    }
    Steps(300);
    for (auto& p : props) {
        ASSERT_TRUE(p) << "a broken prop and its pieces stay in the level";
        // Covers the pieces as well. None may be kinematic any more, and a height under -0.2 would
        // mean one fell through the track at y 0.
        for (RigidBody* rb : p->GetComponentsInChildren<RigidBody>()) {
            EXPECT_FALSE(rb->IsKinematic()) << rb->GetObject().Path();
            EXPECT_GT(rb->GetTransform().Position().y, -0.2f) << rb->GetObject().Path() << " rests on the track";
        }
    }
}

TEST_F(TrackTemplatesTest, LivingEnemyIdlesAndStopsTheMomentItDies) {
    Object* enemy = Place("track/Enemy", {0, 0, 0});
    Transform& arm = enemy->FindChild("ArmR")->GetTransform();
    Transform& head = enemy->FindChild("Head")->GetTransform();
    RunFrames(10);
    // Copies, because arm and head are references whose positions keep changing.
    const glm::vec3 arm0 = arm.localPosition, head0 = head.localPosition;
    RunFrames(20);
    EXPECT_GT(glm::distance(arm.localPosition, arm0), 0.02f) << "waves";
    EXPECT_GT(glm::distance(head.localPosition, head0), 0.005f) << "bobs";
    Enemy* e = enemy->GetComponent<Enemy>();
    e->Die();
    // No frame runs after Die(), so the call itself must have stopped the animator.
    EXPECT_FALSE(e->animator->enabled);
    EXPECT_FALSE(e->animator->IsActiveAndEnabled());
}

TEST_F(TrackTemplatesTest, DeadEnemyStaysInTheWorldAsARagdoll) {
    Ref<Object> enemy(Place("track/Enemy", {0, 0, 0}));
    Steps(20);
    enemy->GetComponent<Enemy>()->Die();
    enemy->FindChild("Torso")->GetComponent<RigidBody>()->SetVelocity({4, 1, 0});  // as a hit leaves it
    Steps(300);
    ASSERT_TRUE(enemy);
    // The band from -0.1 to 0.6 rules out a limb sunk through the ground and one still held up as
    // if standing; the 300 steps give the body 6 s to settle.
    for (const Ref<RigidBody>& limb : enemy->GetComponent<Ragdoll>()->bodyParts) {
        ASSERT_TRUE(limb);
        EXPECT_GT(limb->GetTransform().Position().y, -0.1f) << limb->GetObject().Name();
        EXPECT_LT(limb->GetTransform().Position().y, 0.6f) << limb->GetObject().Name() << " lies down";
        EXPECT_LT(glm::length(limb->Velocity()), 0.1f) << limb->GetObject().Name() << " at rest";
    }
    // At rest it costs nothing: its own body, which kept it awake while it lived, sleeps too.
    for (RigidBody* body : enemy->GetComponentsInChildren<RigidBody>())
        EXPECT_TRUE(body->World()->IsSleeping(body->Handle())) << body->GetObject().Path();
}

}  // namespace
}  // namespace gr
