/*
 * Buys parts from shop items and checks what that changes: the coins, the stored purchase count
 * behind the price, the grid and the saved vehicle. An item sells for coins while the balance
 * covers its price; below that it asks for a rewarded video, and the reward grants the part.
 * Either way the part goes into the first free cell and the count rises by one. If the part cannot
 * be placed, coins and count stay as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "build/DropItem.h"
#include "build/ShopFixture.h"
#include "engine/core/Log.h"

using namespace gr;

namespace {

class DropItemTest : public ShopFixture {};

TEST(DropItemPrice, GrowsLinearlyAndRoundsHalfwayPricesToEven) {
    struct Case {
        int initial;
        float ratio;
        int count, price;
    };
    // The price is initial + ratio × count, and an exact half goes to the even neighbour. 10 + 2.5
    // × 1 = 12.5 gives 12, but 10 + 2.5 × 3 = 17.5 gives 18; 7 + 0.25 × 2 = 7.5 and 7 + 0.25 × 6 =
    // 8.5 both give 8.
    const Case cases[] = {{10, 2.5f, 0, 10}, {10, 2.5f, 1, 12}, {10, 2.5f, 2, 15}, {10, 2.5f, 3, 18},
                          {10, 2.5f, 4, 20}, {0, 0.5f, 1, 0},   {0, 0.5f, 3, 2},   {7, 0.25f, 2, 8},
                          {7, 0.25f, 6, 8},  {20, 10.0f, 3, 50}, {5, 0.3f, 10, 8}, {100, 0.0f, 1000, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(DropItem::Price(c.initial, c.ratio, c.count), c.price) << c.initial << " + " << c.ratio << " × " << c.count;
    // The sum is about 1e15, far beyond an int. It must be limited before the conversion, which is
    // undefined for a float value out of range.
    EXPECT_EQ(DropItem::Price(10, 1e9f, 1000000), 2147483647) << "saturates rather than overflows";
}

TEST_F(DropItemTest, AFirstRunStoresCountZeroAndShowsTheInitialPrice) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    // The default of -1 tells a missing key from a stored zero, so this passes only if the item
    // wrote its count.
    EXPECT_EQ(store.GetInt("TestBlock", -1), 0);
    EXPECT_EQ(store.GetInt("TestWheel", -1), 0);
    EXPECT_EQ(BlockItem()->CurrentCost(), 10);
    EXPECT_EQ(CostText(BlockItem()), "10");
    EXPECT_EQ(CostText(WheelItem()), "30");
    EXPECT_EQ(BlockItem()->CurrentMode(), DropItem::Mode::Coins);
    EXPECT_TRUE(PriceShown(BlockItem()));
    EXPECT_FALSE(AdvertShown(BlockItem()));
}

TEST_F(DropItemTest, AStoredCountSetsThePrice) {
    // Stored before the scene is built, because the item takes its count from the store at the
    // start.
    store.SetInt("TestBlock", 3);
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    EXPECT_EQ(BlockItem()->counter, 3);
    EXPECT_EQ(CostText(BlockItem()), "18");
}

TEST_F(DropItemTest, TheModeFollowsTheBalanceWithoutAClick) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(10));
    DropItem* item = BlockItem();
    EXPECT_EQ(item->CurrentMode(), DropItem::Mode::Coins) << "a balance equal to the price is enough";
    // No frame runs between the change of balance and the checks, so mode and display must follow
    // at once.
    CoinsManager::Instance->Spend(1);
    EXPECT_EQ(item->CurrentMode(), DropItem::Mode::Reward);
    EXPECT_TRUE(AdvertShown(item));
    EXPECT_FALSE(PriceShown(item));
    EXPECT_EQ(WheelItem()->CurrentMode(), DropItem::Mode::Reward);
    CoinsManager::Instance->Earn(1);
    EXPECT_EQ(item->CurrentMode(), DropItem::Mode::Coins);
    EXPECT_FALSE(AdvertShown(item));
    // The balance covers the price again, so Disabled can only come from the inactive object.
    item->GetObject().SetActive(false);
    EXPECT_EQ(item->CurrentMode(), DropItem::Mode::Disabled);
}

TEST_F(DropItemTest, PurchasesGoIntoTheFirstFreeCellsAndRaiseOnlyTheirOwnPrice) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(100));
    Click(BlockItem());
    BodyPart* first = PartAt(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->partId, 0);
    Click(BlockItem());
    // The search for a free cell goes up a column before it moves right: after (0, 0) comes (0,
    // 1), not (1, 0).
    ASSERT_NE(PartAt(0, 1), nullptr);
    EXPECT_EQ(PartAt(0, 0), first) << "never merged on the way in";

    // The second block already costs 12, because the first purchase raised the count to 1.
    EXPECT_EQ(Coins(), 100 - 10 - 12);
    EXPECT_EQ(store.GetInt("Coins"), 78);
    EXPECT_EQ(store.GetInt("TestBlock"), 2);
    EXPECT_EQ(CostText(BlockItem()), "15");
    EXPECT_EQ(store.GetInt("TestWheel"), 0);
    EXPECT_EQ(CostText(WheelItem()), "30");
    EXPECT_EQ(VehicleParts().size(), 6u);
    EXPECT_EQ(VehicleParts().back(), PartAt(0, 1));
    const std::string start = kStartingLayout;
    // Cuts the closing "]}" off the starting text and adds the two bought blocks, which belong at
    // the end in order of purchase.
    EXPECT_EQ(Stored(), start.substr(0, start.size() - 2) +
                            R"(,{"partId":0,"partLvl":0,"x":0,"y":0},{"partId":0,"partLvl":0,"x":0,"y":1}]})");
}

TEST_F(DropItemTest, APurchaseWithAFullGridChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(100));
    ASSERT_NO_FATAL_FAILURE(FillGrid());
    // Counted after the grid is full, so a part created for the refused sale would show up as one
    // object more.
    const size_t objects = scene.ObjectCount();
    Click(BlockItem());
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(store.GetInt("TestBlock"), 0);
    EXPECT_EQ(CostText(BlockItem()), "10");
    EXPECT_EQ(scene.ObjectCount(), objects) << "no part was created";
}

TEST_F(DropItemTest, ShortOfCoinsTheItemAsksForAVideoAndOnlyTheRewardGrantsThePart) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(5));
    ScopedLogCapture log;
    DropItem* item = BlockItem();
    ASSERT_EQ(item->CurrentMode(), DropItem::Mode::Reward);

    Click(item);  // no video ready
    EXPECT_TRUE(log.Contains("Not ready yet!"));
    EXPECT_EQ(mediation.CountOf("ShowRewardedVideo"), 0);
    mediation.Reward();  // a stray notification finds no callback of this item
    EXPECT_TRUE(CellAt(0, 0)->IsEmpty());

    mediation.rewardedAvailable = true;
    Click(item);
    EXPECT_EQ(mediation.CountOf("ShowRewardedVideo"), 1);
    // Gives a part that was wrongly granted on request some frames to appear.
    RunFrames(5);
    EXPECT_TRUE(CellAt(0, 0)->IsEmpty()) << "asking is not being rewarded";
    EXPECT_EQ(store.GetInt("TestBlock"), 0);

    mediation.Reward();
    ASSERT_NE(PartAt(0, 0), nullptr);
    EXPECT_EQ(PartAt(0, 0)->partId, 0);
    EXPECT_EQ(VehicleParts().back(), PartAt(0, 0));
    EXPECT_EQ(Coins(), 5) << "a rewarded part is free";
    EXPECT_EQ(store.GetInt("TestBlock"), 1);
    EXPECT_EQ(CostText(item), "12") << "but counts as a purchase";
}

TEST_F(DropItemTest, ARewardWithAFullGridGrantsNothing) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(0));
    mediation.rewardedAvailable = true;
    // The video is requested while cells are still free and the grid fills up before the reward
    // arrives, so the reward has to look for room again.
    Click(BlockItem());
    ASSERT_NO_FATAL_FAILURE(FillGrid());
    const size_t objects = scene.ObjectCount();
    mediation.Reward();
    EXPECT_EQ(store.GetInt("TestBlock"), 0);
    EXPECT_EQ(scene.ObjectCount(), objects);
}

TEST_F(DropItemTest, ABoughtWheelEnablesTheStartAndABoughtBlockDoesNot) {
    store.SetString(ConstructionData::kKey, R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]})");
    ASSERT_NO_FATAL_FAILURE(BuildScene(100));
    Click(BlockItem());
    EXPECT_FALSE(UIManager::Instance->canStart);
    Click(WheelItem());
    EXPECT_TRUE(UIManager::Instance->canStart);
}

TEST_F(DropItemTest, OnceTheDriveHasBegunNothingIsSoldOrGranted) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(100));
    mediation.rewardedAvailable = true;
    // Leaves 5 coins, less than the price of 10, so the next click asks for a video; earning 95
    // then makes the item affordable again. Once the editor is blocked, both the coin purchase and
    // the reward still pending must be turned down.
    CoinsManager::Instance->Spend(95);
    Click(BlockItem());  // asks for a video while building
    CoinsManager::Instance->Earn(95);
    editor->Block();
    Click(BlockItem());
    mediation.Reward();
    EXPECT_TRUE(CellAt(0, 0)->IsEmpty());
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(store.GetInt("TestBlock"), 0);
}

TEST_F(DropItemTest, AFirstFreeCellThatIsBlockedRefusesThePartAndNothingIsCharged) {
    ASSERT_NO_FATAL_FAILURE(BuildScene(100));
    // A blocked cell without a part still counts as free in the search, so (0, 0) is chosen and
    // the refusal comes only when the part is put there. Coins and count may therefore change only
    // after the put has succeeded.
    Graph::BlockAllCells();
    Click(BlockItem());
    EXPECT_TRUE(CellAt(0, 0)->IsEmpty());
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(store.GetInt("TestBlock"), 0);
}

}  // namespace
