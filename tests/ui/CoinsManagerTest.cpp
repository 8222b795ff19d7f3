/*
 * Checks the wallet's four linked parts: the balance, the count of earned coins, the "Coins" value
 * in the store and the change notices. The first fixture builds a lone wallet from JSON, so a test
 * that wants a stored balance must write it before calling Wallet. The second plays in the loaded
 * game scene and checks what the end of a level and a reload do to the same values.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "support/GameFixture.h"
#include "ui/CoinsManager.h"

using namespace gr;

namespace {

class CoinsManagerTest : public GameFixture {
protected:
    // A wallet built the way the scene builds it, with `start` as its starting balance.
    CoinsManager* Wallet(int start) {
        // The doubled braces are fmt's escape for literal ones; the single pair near the end takes
        // `start`.
        Object* o = InstantiateJson("test/wallet",
                                    fmt::format(R"({{"name": "Wallet", "components": [{{"type": "CoinsManager", "coins": {}}}]}})", start));
        CoinsManager* w = o->GetComponent<CoinsManager>();
        // The subscription comes after creation, so `changes` leaves out anything announced while
        // the wallet was being built.
        w->onChanged.Subscribe([this] { ++changes; });
        return w;
    }

    int changes = 0;
};

TEST_F(CoinsManagerTest, AFirstRunStoresTheStartingBalanceAtCreation) {
    CoinsManager* w = Wallet(100);
    // No frame has run yet, so the value must have been written during creation itself.
    EXPECT_EQ(store.GetInt("Coins", -1), 100);
    EXPECT_EQ(w->GetCoins(), 100);
    EXPECT_EQ(w->GetEarnedCoins(), 0);
    EXPECT_EQ(CoinsManager::Instance.Get(), w);
}

TEST_F(CoinsManagerTest, AStoredBalanceWinsOverTheStartingOne) {
    store.SetInt("Coins", 42);
    EXPECT_EQ(Wallet(100)->GetCoins(), 42);
    EXPECT_EQ(store.GetInt("Coins", -1), 42);
}

TEST_F(CoinsManagerTest, SpendingIsRefusedSilentlyWhenTheBalanceFallsShort) {
    struct Case {
        int balance, spend;
        bool accepted;
    };
    // Each pair is shifted by the 5 coins earned below: {10, 10} spends 15 of 15 and leaves 0,
    // while {10, 11} asks for 16 of 15 and is refused, leaving 15.
    const Case cases[] = {{10, 10, true}, {10, 11, false}, {10, 3, true}, {0, 0, true}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.balance << " spend " << c.spend);
        store.SetInt("Coins", c.balance);
        CoinsManager* w = Wallet(0);
        w->Earn(5);
        // Zeroes the earned count, so the last check shows that neither an accepted nor a refused
        // spending touches it.
        w->ResetEarn();
        // Only the store is overwritten; the wallet goes on with the balance it holds in memory.
        store.SetInt("Coins", -99);  // shows whether Spend wrote
        changes = 0;
        EXPECT_EQ(w->HasCoins(c.spend + 5), c.accepted);
        w->Spend(c.spend + 5);
        const int expected = c.accepted ? c.balance - c.spend : c.balance + 5;
        EXPECT_EQ(w->GetCoins(), expected);
        EXPECT_EQ(store.GetInt("Coins", 0), c.accepted ? expected : -99);
        EXPECT_EQ(changes, c.accepted ? 1 : 0);
        EXPECT_EQ(w->GetEarnedCoins(), 0);
    }
}

TEST_F(CoinsManagerTest, EarningStoresBeforeItTellsTheListeners) {
    CoinsManager* w = Wallet(10);
    int storedWhenTold = -1;
    w->onChanged.Subscribe([&] { storedWhenTold = store.GetInt("Coins", -1); });
    w->Earn(7);
    EXPECT_EQ(storedWhenTold, 17);
    EXPECT_EQ(w->GetEarnedCoins(), 7);
    w->Earn(0);
    // Earning 0 leaves the balance at 17 but still notifies, so the two calls make two changes.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(w->GetCoins(), 17);
}

TEST_F(CoinsManagerTest, ResetEarnClearsTheCountOnlyAndTellsNoOne) {
    CoinsManager* w = Wallet(10);
    w->Earn(4);
    changes = 0;
    w->ResetEarn();
    EXPECT_EQ(w->GetEarnedCoins(), 0);
    EXPECT_EQ(w->GetCoins(), 14);
    EXPECT_EQ(changes, 0);
}

// The balance stops at int's maximum and never goes below zero, whatever it is asked to do.
TEST_F(CoinsManagerTest, TheBalanceSaturatesAndIsNeverNegative) {
    constexpr int kMax = 2147483647;
    struct Case {
        int stored;
        int earn;
        int spend;
        int coins;
        int earned;
    };
    // In the first row 2147483642 + 10 is capped at 2147483647, yet the earned count keeps the
    // full 10. The lowest int is written as a subtraction because 2147483648 doesn't fit an int
    // literal.
    const Case cases[] = {
        {kMax - 5, 10, 0, kMax, 10},        // earning past the top stops there
        {kMax, kMax, kMax, 0, kMax},        // and what was earned is still all spendable
        {50, -20, 0, 50, 0},                // a negative earning is refused
        {50, 0, -2147483647 - 1, 50, 0},    // so is a negative spending (would overflow)
        {-1000, 0, 0, 0, 0},                // a negative stored balance starts from 0
        {-2147483647 - 1, 5, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " earn " << c.earn << " spend " << c.spend);
        store.SetInt("Coins", c.stored);
        CoinsManager* w = Wallet(0);
        w->Earn(c.earn);
        w->Spend(c.spend);
        EXPECT_EQ(w->GetCoins(), c.coins);
        EXPECT_EQ(w->GetEarnedCoins(), c.earned);
        // The store must hold the corrected balance too: in the -1000 row it ends at 0, although
        // nothing was earned or spent.
        EXPECT_EQ(store.GetInt("Coins", -1), c.coins);
    }
}

class CoinsInGameTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(LoadGameScene());
        RunFrames(1);
    }
};

TEST_F(CoinsInGameTest, TheEndOfALevelStoresTheBalanceAgain) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "victory" : "defeat");
        // A marker that no valid balance equals, so a match below proves that the outcome wrote
        // the store.
        store.SetInt("Coins", -1);
        won ? GameManager::Instance->Victory() : GameManager::Instance->Defeat();
        EXPECT_EQ(store.GetInt("Coins", 0), CoinsManager::Instance->GetCoins());
        // Gives the second outcome a freshly loaded level instead of one that has already ended.
        ReloadAndSettle();
    }
}

TEST_F(CoinsInGameTest, CoinsEarnedInALostLevelStayAfterTheReload) {
    const int before = CoinsManager::Instance->GetCoins();
    CoinsManager::Instance->Earn(7);
    GameManager::Instance->Defeat();
    ReloadAndSettle();
    // The instance is asked for again because the reload builds the scene anew; a pointer taken
    // before it could dangle.
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), before + 7);
    EXPECT_EQ(CoinsManager::Instance->GetEarnedCoins(), 0);
}

}  // namespace
