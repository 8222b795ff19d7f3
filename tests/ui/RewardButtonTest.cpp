/*
 * Checks the gift button's offer and payout with shop items whose prices the test picks. MakeGift
 * builds items and button from JSON beside the loaded scene, so Load must come first to supply the
 * wallet that is paid. Two tests then follow the offer from the prices to the label and the
 * balance, and the last presses the button while no video can be loaded.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build/DropItem.h"
#include "engine/core/Log.h"
#include "ui/CoinsManager.h"
#include "ui/RewardButton.h"
#include "ui/ScreensFixture.h"

using namespace gr;

namespace {

class RewardButtonTest : public ScreensFixture {
protected:
    // A gift button over shop items with fixed prices, outside the screens.
    RewardButton* MakeGift(const std::vector<int>& prices) {
        std::string items, refs;
        for (size_t i = 0; i < prices.size(); ++i) {
            // For prices {40, 55} this yields Item0 and Item1 joined by a comma, with matching
            // "Items/Item0" and "Items/Item1" references. An empty list gives two empty JSON
            // arrays, which is a valid gift worth 0.
            items += fmt::format(R"({}{{"name":"Item{}","components":[{{"type":"DropItem","prefsKey":"TestItem{}",
                "initialCost":{},"costRatio":0}}]}})",
                                 i ? "," : "", i, i, prices[i]);
            refs += fmt::format(R"({}"Items/Item{}")", i ? "," : "", i);
        }
        // The button starts inactive, so the later check that it is active proves that Show
        // switched it on.
        Object* root = InstantiateJson("test/gift", fmt::format(R"({{"name":"Gift","children":[
            {{"name":"Items","children":[{}]}},
            {{"name":"Button","active":false,"components":[{{"type":"RewardButton","rewardCoinsText":"Button/Amount",
                "items":[{}]}}],"children":[{{"name":"Amount","components":[{{"type":"Text"}}]}}]}}]}})",
                                                                  items, refs));
        RunFrames(1);
        return root->FindChild("Button")->GetComponent<RewardButton>();
    }
};

TEST_F(RewardButtonTest, TheGiftIsTheSumOfTheListedPricesAndPaysOutOnce) {
    struct Case {
        std::vector<int> prices;
        int offered;
    };
    Load();
    for (const Case& c : {Case{{40, 55, 70}, 165}, Case{{}, 0}}) {
        SCOPED_TRACE(c.offered);
        RewardButton* gift = MakeGift(c.prices);
        gift->Show();
        EXPECT_TRUE(gift->GetObject().ActiveSelf());
        // `averageCoins` is checked as a sum: 40 + 55 + 70 gives 165, not the mean of 55.
        EXPECT_EQ(gift->averageCoins, c.offered);
        EXPECT_EQ(gift->rewardCoinsText->text, fmt::format("+{}", c.offered));
        const int before = CoinsManager::Instance->GetCoins();
        // Makes the earned count non-zero, so the 0 expected below shows that the payout clears
        // it. The balance still keeps these 3 coins: 165 offered means 168 more than before.
        CoinsManager::Instance->Earn(3);
        ScopedLogCapture log;
        gift->RewardCoins();
        EXPECT_TRUE(log.Contains(fmt::format("Rewarded coins {}", c.offered)));
        EXPECT_FALSE(gift->GetObject().ActiveSelf());
        EXPECT_EQ(CoinsManager::Instance->GetCoins(), before + 3 + c.offered);
        EXPECT_EQ(CoinsManager::Instance->GetEarnedCoins(), 0);
    }
}

TEST_F(RewardButtonTest, EachInitializeAddsToTheOfferWithoutResettingIt) {
    Load();
    RewardButton* gift = MakeGift({10, 15});
    gift->Initialize();
    gift->Initialize();
    // The prices add up to 25 and each of the two calls adds them once, which also shows that
    // MakeGift leaves the offer at 0.
    EXPECT_EQ(gift->averageCoins, 50);
    EXPECT_EQ(gift->rewardCoinsText->text, "+50");
}

TEST_F(RewardButtonTest, AGiftPressWithoutAVideoLeavesEverythingAsItWas) {
    // Set before Load, so that loads requested while the scene starts fail as well.
    mediation.FailNextRewardedLoads(1000);
    Load();
    RewardButton* gift = MakeGift({40});
    gift->Show();
    RunFrames(30);
    ScopedLogCapture log;
    gift->OnRewardClick();
    // Leaves time for a wrongly granted reward to arrive before the balance is checked.
    RunFrames(30);
    EXPECT_TRUE(log.Contains("Not ready yet!"));
    EXPECT_TRUE(gift->GetObject().ActiveSelf());
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 100);
}

}  // namespace
