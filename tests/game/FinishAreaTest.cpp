/*
 * Checks what happens when something enters the finish: who wins, how often, and when the confetti
 * plays. The tests load the real game scene but call OnTriggerEnter by hand, so no physics is
 * needed to bring a block there. The outcome is read from three places: a counter subscribed to
 * the manager's onVictory, the manager's own state or the store, and the play count of the
 * confetti.
 */
#include <gtest/gtest.h>

#include "build/BodyPart.h"
#include "game/FinishArea.h"
#include "game/GameManager.h"
#include "engine/render/ParticleSystem.h"
#include "support/GameFixture.h"
#include "vehicle/Body.h"

using namespace gr;

namespace {

// Stands for a wheel or a fan: a part that is not a block.
// A part that is not a block: wheels and fans must not win.
class OtherPart : public BodyPart {
public:
    void ReturnToCell() override {}
    void Launch() override {}
    void Construct() override {}
};

class FinishAreaTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
        finish = FinishArea::Instance.Get();
        ASSERT_NE(finish, nullptr);
        ASSERT_NE(finish->confetti.Get(), nullptr);
        GameManager::Instance->onVictory.Subscribe([this] { ++victories; });
    }

    // The flag is set directly, so a block counts as detached without a crash having to happen
    // first.
    Object* Block(bool detached) {
        Object* o = scene.CreateObject("Block");
        o->AddComponent<Body>()->isDetuched = detached;
        return o;
    }

    void Enter(Object* o) { finish->OnTriggerEnter(TriggerContact{nullptr, o}); }
    int Confetti() const { return finish->confetti->PlayCount(); }

    FinishArea* finish = nullptr;
    int victories = 0;
};

TEST_F(FinishAreaTest, OnlyAnAttachedBlockWins) {
    struct Case {
        const char* what;
        int victories, confetti;
    };
    // Only the first row may win. A Body that has come off, another kind of BodyPart and an object
    // with no part at all leave both numbers at 0.
    const Case cases[] = {{"attached block", 1, 1}, {"detached block", 0, 0}, {"other part", 0, 0}, {"no part", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::Instance->ReloadLevel();
        RunFrames(2);
        // The reload replaces the scene, so the finish is looked up again and the counter
        // subscribed to the manager now in place; the ones from SetUp belong to the scene before.
        finish = FinishArea::Instance.Get();
        victories = 0;
        GameManager::Instance->onVictory.Subscribe([this] { ++victories; });
        const std::string what = c.what;
        Object* o = nullptr;
        if (what == "attached block") o = Block(false);
        if (what == "detached block") o = Block(true);
        // The inner parentheses make o the new object before the component is added, so that o
        // does not end up as the component.
        if (what == "other part") (o = scene.CreateObject("Wheel"))->AddComponent<OtherPart>();
        if (what == "no part") o = scene.CreateObject("Enemy");
        Enter(o);
        EXPECT_EQ(victories, c.victories);
        EXPECT_EQ(GameManager::Instance->isVictory, c.victories > 0);
        EXPECT_EQ(Confetti(), c.confetti);
    }
}

// Confetti belongs to the arrival and the victory to the level: two blocks give two bursts but one
// event.
TEST_F(FinishAreaTest, EveryArrivingBlockGetsConfettiButTheLevelIsWonOnce) {
    Enter(Block(false));
    Enter(Block(false));
    EXPECT_EQ(victories, 1);
    EXPECT_EQ(Confetti(), 2);
}

TEST_F(FinishAreaTest, AFinishAfterADefeatStillPlaysTheConfettiButWinsNothing) {
    GameManager::Instance->Defeat();
    Enter(Block(false));
    EXPECT_EQ(victories, 0);
    EXPECT_EQ(Confetti(), 1);
    // The saved index stays at 0, so the lost level is played again.
    EXPECT_EQ(store.GetInt("CurLevel", -1), 0);
}

TEST_F(FinishAreaTest, AnEntrantThatIsAlreadyGoneIsIgnored) {
    // An empty contact has no object in it, as when the entrant was destroyed before the call.
    finish->OnTriggerEnter(TriggerContact{});
    EXPECT_EQ(victories, 0);
    EXPECT_EQ(Confetti(), 0);
}

}  // namespace
