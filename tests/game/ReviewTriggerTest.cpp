/*
 * Loads the game scene at chosen levels and checks when the "Review" key is written to the store.
 */
#include <gtest/gtest.h>

#include "services/IARManager.h"
#include "support/GameFixture.h"

using namespace gr;

namespace {

class ReviewTriggerTest : public GameFixture {
protected:
    void StartOn(int level) {
        Scene::ResetClassState();
        // CurLevel counts from zero: level 4 is stored as 3.
        store.SetInt("CurLevel", level - 1);
        ASSERT_TRUE(scene.LoadSceneNow(0));
        RunFrames(1);
        ASSERT_NE(IARManager::Instance.Get(), nullptr);
    }
};

TEST_F(ReviewTriggerTest, OnlyTheFirstStartOnLevelFourStoresReview) {
    for (int level : {1, 3, 5, 6}) {
        StartOn(level);
        EXPECT_FALSE(store.HasKey("Review")) << "level " << level;
    }
    StartOn(4);
    EXPECT_EQ(store.GetInt("Review", 0), 1);
    // Once per installation: a later start on level 4 writes nothing.
    store.SetInt("Review", 2);
    // The stored 2 differs from the 1 a first start writes, so another write would show.
    StartOn(4);
    EXPECT_EQ(store.GetInt("Review", 0), 2);
    IARManager::Instance->Review();
    EXPECT_EQ(store.GetInt("Review", 0), 2);
}

}  // namespace
