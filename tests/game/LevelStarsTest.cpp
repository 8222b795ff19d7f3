#include <gtest/gtest.h>

#include "app/lib/LevelStateReport.h"
#include "build/Cell.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "build/UnjoinedMark.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/LevelStars.h"
#include "support/GameFixture.h"
#include "ui/CoinsManager.h"
#include "ui/StarsPanel.h"
#include "ui/UIManager.h"
#include "vehicle/Body.h"
#include "vehicle/Construction.h"

using namespace gr;

namespace {

class LevelStarsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(LoadGameScene());
        RunFrames(2);
        ASSERT_NE(LevelStars::Instance.Get(), nullptr);
    }

    void Start() {
        UIManager::Instance->OnStartClick();
        RunFrames(1);
    }

    StarsPanel* Panel() {
        for (const Object* root : scene.Roots())
            for (StarsPanel* p : root->GetComponentsInChildren<StarsPanel>(true)) return p;
        return nullptr;
    }

    DropItem* Item(const std::string& name) {
        for (const Object* root : scene.Roots())
            for (DropItem* item : root->GetComponentsInChildren<DropItem>(true))
                if (item->itemName == name) return item;
        return nullptr;
    }
};

// One star for the finish, one for three quarters of the level's coins, one for arriving
// whole; the victory card lights the ones earned, and the best count is kept per level.
TEST_F(LevelStarsTest, AWinEarnsItsStarsAndTheBestIsKeptUnderTheLevelsKey) {
    struct Case {
        int earned;
        bool loseABlock;
        int stars;
        int best;
    };
    const Case cases[] = {{30, false, 3, 3}, {29, false, 2, 3}, {40, true, 2, 3}, {0, true, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.earned << " coins, block lost " << c.loseABlock);
        LevelStars::Instance->coinsOnTrack = 40;
        Start();
        EXPECT_EQ(LevelStars::Instance->CoinsForStar(), 30);
        CoinsManager::Instance->Earn(c.earned);
        if (c.loseABlock) {
            Body* block = nullptr;
            for (BodyPart* p : Construction::Instance->GetParts())
                if (auto* b = dynamic_cast<Body*>(p); b && !block) block = b;
            block->TakeDamage(1.0f);
        }
        GameManager::Instance->Victory();
        RunFrames(int((UIManager::Instance->victoryScreenDelay + 0.1f) / kFrameTime));
        EXPECT_EQ(LevelStars::Instance->Current().Count(), c.stars);
        EXPECT_EQ(store.GetInt("Stars_0", -1), c.best);
        // A reward on the victory card comes too late to change the coin star.
        CoinsManager::Instance->Earn(100);
        EXPECT_EQ(LevelStars::Instance->Current().Count(), c.stars);
        StarsPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        const bool lit[] = {true, c.earned >= 30, !c.loseABlock};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->stars[i]->color, lit[i] ? panel->litColor : panel->unlitColor) << i;
        EXPECT_EQ(panel->labels[1]->text, "Coins " + std::to_string(c.earned) + "/30");
        EXPECT_EQ(DescribeLevel(scene)["stars"]["count"], c.stars);
        // Play level 1 again.
        store.SetInt("CurLevel", 0);
        ReloadAndSettle();
    }
}

TEST_F(LevelStarsTest, ALevelWithoutCoinsGivesNoCoinStarAndADefeatStoresNothing) {
    LevelStars::Instance->coinsOnTrack = 0;
    Start();
    GameManager::Instance->Defeat();
    GameManager::Instance->Victory();
    RunFrames(1);
    EXPECT_FALSE(store.HasKey("Stars_0"));
    EXPECT_FALSE(LevelStars::Instance->Current().mostCoins);
}

// The drive screen speaks up once the vehicle has stood still for a few seconds, and the
// outcome is left alone.
TEST_F(LevelStarsTest, TheStuckHintShowsAfterSecondsWithoutProgressAndGoesWithMovement) {
    Start();  // nothing held: the vehicle drops onto the ground and stays
    RunFrames(60);
    EXPECT_FALSE(DescribeLevel(scene)["stuckHint"].get<bool>());
    RunFrames(4 * 60);
    EXPECT_TRUE(DescribeLevel(scene)["stuckHint"].get<bool>());
    const Object* hint = scene.Find("/UI/Screens/GameScreen/StuckHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    EXPECT_FALSE(GameManager::Instance->isDefeat);
    input.InjectKey(Key::W, true);
    RunFrames(90);
    input.InjectKey(Key::W, false);
    EXPECT_FALSE(DescribeLevel(scene)["stuckHint"].get<bool>());
    EXPECT_FALSE(hint->ActiveInHierarchy());
}

// A bought wheel lands in (0, 0), far from every block: its cell is marked until it is dragged
// next to a block; once the drive has begun the grid and its marks are gone.
TEST_F(LevelStarsTest, APartWithNoBlockBesideItIsMarkedOnTheGridBeforeStart) {
    EXPECT_TRUE(DescribeLevel(scene)["unjoined"].empty());
    ASSERT_NE(Item("wheel"), nullptr);
    Item("wheel")->OnClick();
    RunFrames(1);
    EXPECT_EQ(DescribeLevel(scene)["unjoined"], Json::parse("[[0, 0]]"));
    Cell* cell = Graph::GetCell(0, 0);
    const auto* mark = cell->GetObject().GetComponent<UnjoinedMark>();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->IsMarked());
    EXPECT_EQ(cell->GetObject().GetComponent<MeshRenderer>()->tint, mark->tint);
    EXPECT_FALSE(Graph::GetCell(4, 0)->GetObject().GetComponent<UnjoinedMark>()->IsMarked());
    Start();
    RunFrames(1);
    EXPECT_FALSE(cell->GetObject().ActiveInHierarchy());  // the grid is hidden with its marks
    EXPECT_TRUE(DescribeLevel(scene)["unjoined"].empty());
}

// The rule itself on small layouts: a lone block held only by a wheel is joined; a wheel or a
// block with nothing that joins it is not.
TEST_F(LevelStarsTest, WhatCountsAsJoined) {
    Item("block")->OnClick();  // (0, 0): a block with nothing beside it
    RunFrames(1);
    EXPECT_FALSE(UnjoinedMark::WillBeJoined(Graph::GetCell(0, 0)));
    Item("wheel")->OnClick();  // (0, 1): a wheel on that block, which now holds it
    RunFrames(1);
    EXPECT_TRUE(UnjoinedMark::WillBeJoined(Graph::GetCell(0, 0)));
    EXPECT_TRUE(UnjoinedMark::WillBeJoined(Graph::GetCell(0, 1)));
    EXPECT_TRUE(UnjoinedMark::WillBeJoined(Graph::GetCell(9, 4)));  // empty
}

}  // namespace
