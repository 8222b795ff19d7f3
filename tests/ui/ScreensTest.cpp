/*
 * Plays whole rounds through the screens, from building to driving to victory or defeat and on to
 * the next load, and checks which screen is up and what its labels say. Buttons are clicked by
 * name, results are forced through GameManager, coins come from CoinsManager, and reward videos
 * run on the local mediation service with short timings. Several labels are filled in the frame
 * after their screen appears, hence the single frames before they are read. Values that must
 * survive a reload are checked in the store as well as on the screen.
 */
#include <gtest/gtest.h>

#include "build/DropItem.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "game/LevelManager.h"
#include "ui/AudioManager.h"
#include "ui/CoinsManager.h"
#include "ui/RewardButton.h"
#include "ui/ScreensFixture.h"
#include "ui/Toggle.h"
#include "vehicle/Construction.h"

using namespace gr;

namespace {

using ScreensTest = ScreensFixture;

// Comparing the whole row, in the order build, drive, victory, defeat, also catches a second
// screen that was left visible.
const std::vector<bool> kBuild{true, false, false, false};
const std::vector<bool> kDrive{false, true, false, false};
const std::vector<bool> kVictory{false, false, true, false};
const std::vector<bool> kDefeat{false, false, false, true};
const std::vector<bool> kNone{false, false, false, false};

// Takes the path below Shop/Items, such as BlockItem/BlockButton, and returns null when there is
// no such object or it carries no DropItem.
DropItem* ShopItem(Scene& scene, const std::string& name) {
    Object* o = scene.Find("Shop/Items/" + name);
    return o ? o->GetComponent<DropItem>() : nullptr;
}

TEST_F(ScreensTest, TheBuildScreenIsTheOneShownAtLoadWithTheBalanceAndLevel) {
    Load();
    EXPECT_EQ(Shown(), kBuild);
    EXPECT_EQ(TextOf(Build()->coinsText), "100");
    EXPECT_EQ(TextOf(Build()->levelText), "LEVEL 1");
    // The starting vehicle has wheels, so the rebuild at load made the start button usable.
    EXPECT_TRUE(Build()->startButton->interactable);
    EXPECT_FALSE(Build()->startHint->ActiveSelf());
    EXPECT_FALSE(Build()->rewardButton->GetObject().ActiveSelf()) << "a first try offers no gift";
}

TEST_F(ScreensTest, AStartWithoutWheelOrFanIsRefusedUntilOneIsPlaced) {
    // A single part with neither wheel nor fan, stored before the load so that the rebuild finds
    // it.
    store.SetString("ConstructionData", R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]})");
    Load();
    EXPECT_FALSE(Build()->startButton->interactable);
    EXPECT_TRUE(Build()->startHint->ActiveSelf());
    {
        // The block limits the log capture to the one click that is meant to be refused.
        ScopedLogCapture quiet;
        // Click reports false for a button that is not interactable, so the refusal shows here as
        // well as in the unchanged screen.
        EXPECT_FALSE(Click("StartButton"));
    }
    RunFrames(1);
    EXPECT_EQ(Shown(), kBuild);

    // A bought block does not help; a bought wheel does.
    ShopItem(scene, "BlockItem/BlockButton")->OnClick();
    // The starting 100 coins cover this purchase and the next, so the button's state depends on
    // the kind of part and not on a failed purchase.
    EXPECT_FALSE(Build()->startButton->interactable);
    ShopItem(scene, "WheelItem/WheelButton")->OnClick();
    EXPECT_TRUE(Build()->startButton->interactable);
    EXPECT_FALSE(Build()->startHint->ActiveSelf());
    EXPECT_TRUE(manager->canStart);
}

TEST_F(ScreensTest, APurchaseUpdatesTheBuildBalanceAtOnce) {
    Load();
    ShopItem(scene, "BlockItem/BlockButton")->OnClick();
    // No frame runs between the purchase and this check, so the label must follow the wallet
    // directly: 100 - 20 = 80.
    EXPECT_EQ(TextOf(Build()->coinsText), "80");
}

TEST_F(ScreensTest, StartSwapsTheBuildPhaseForTheDrivingScreen) {
    Load();
    ASSERT_TRUE(Click("StartButton"));
    EXPECT_EQ(Shown(), kDrive);
    EXPECT_FALSE(scene.Find("Shop")->ActiveSelf()) << "the shop belongs to the build phase";
    EXPECT_TRUE(GameManager::Instance->construction->isReady);
    RunFrames(1);
    EXPECT_EQ(TextOf(Drive()->levelNumberText), "LEVEL 1");
    EXPECT_EQ(TextOf(Drive()->coinsText), "100");
    // A coin collected during the drive shows at once.
    CoinsManager::Instance->Earn(10);
    EXPECT_EQ(TextOf(Drive()->coinsText), "110");
    EXPECT_EQ(TextOf(Build()->coinsText), "110") << "the hidden build screen still follows the wallet";
}

TEST_F(ScreensTest, TheDriveHintGoesOnceThePlayerDrives) {
    Load();
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(2);
    Object* hint = Drive()->driveHint.Get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy());
    input.InjectKey(Key::Space, true);
    RunFrames(2);
    input.InjectKey(Key::Space, false);
    RunFrames(2);
    // ActiveSelf, and not the hierarchy, shows that the hint itself was switched off. It is read
    // after the key is released, so the hint must also stay away.
    EXPECT_FALSE(hint->ActiveSelf());
}

TEST_F(ScreensTest, AVictoryShowsTheEarnedCoinsAndOffersTheBonusOnlyWhenSomethingWasEarned) {
    struct Case {
        int earned;
        const char* label;
        bool bonus;
    };
    Load();
    for (const Case& c : {Case{0, "0", false}, Case{12, "12", true}}) {
        SCOPED_TRACE(c.earned);
        // Each case starts from a fresh build phase, as the one before ended on the victory
        // screen.
        ReloadAndSettle();
        ASSERT_TRUE(Click("StartButton"));
        RunFrames(1);
        if (c.earned) CoinsManager::Instance->Earn(c.earned);
        GameManager::Instance->Victory();
        // Unlike a defeat, which leaves the driving screen up during its delay, a victory clears
        // the screens at once.
        EXPECT_EQ(Shown(), kNone) << "the player first sees the vehicle arrive";
        // Runs half of the delay, so a screen that came up too early would be caught here.
        RunFrames(int(0.5f * UIManager::Instance->victoryScreenDelay / kFrameTime));
        EXPECT_EQ(Shown(), kNone);
        EXPECT_EQ(UIManager::Instance->victoriesShown, 0);
        ASSERT_TRUE(WaitForVictoryScreen());
        EXPECT_EQ(Shown(), kVictory);
        RunFrames(1);
        EXPECT_EQ(TextOf(Won()->earnedText), c.label);
        EXPECT_EQ(Won()->rewardButton->ActiveSelf(), c.bonus);
        const float continueX = Won()->continueButton->GetObject().GetComponent<RectTransform>()->anchoredPosition.x;
        // Compares two truths, so it covers both cases: centred at 0 without the bonus, moved
        // aside with it.
        EXPECT_EQ(continueX == 0.0f, !c.bonus) << "continue alone takes the middle";
        if (c.bonus) {
            EXPECT_EQ(TextOf(Won()->rewardAmountText), "+36");
        }
    }
}

TEST_F(ScreensTest, TheVictoryBonusAddsThreeTimesTheEarnedCoinsAfterTheVideo) {
    Load();
    // The service needs about 0.1 s to start and 0.2 s to load a video. Without this wait the
    // bonus press could come too early and change nothing.
    ASSERT_TRUE(WaitForVideoReady());
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    CoinsManager::Instance->Earn(12);
    GameManager::Instance->Victory();
    ASSERT_TRUE(WaitForVictoryScreen());
    ASSERT_TRUE(Click("TripleRewardButton"));
    ASSERT_TRUE(PlayVideo());
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 100 + 12 + 36);
    // The label takes in the bonus: 12 earned plus 3 * 12 gives 48, while the wallet goes from 100
    // to 148.
    EXPECT_EQ(TextOf(Won()->earnedText), "+48");
    EXPECT_FALSE(Won()->rewardButton->ActiveSelf());
    EXPECT_EQ(Won()->continueButton->GetObject().GetComponent<RectTransform>()->anchoredPosition.x, 0.0f);
}

TEST_F(ScreensTest, ABonusPressWithoutAVideoChangesNothing) {
    // Set before the load, so that not even the first video becomes ready; the large number
    // outlasts any retries during the test.
    mediation.FailNextRewardedLoads(1000);
    Load();
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    CoinsManager::Instance->Earn(12);
    GameManager::Instance->Victory();
    ASSERT_TRUE(WaitForVictoryScreen());
    // Half a second is longer than the 0.3 s a working service needs here, so a missing video is
    // down to the failed loads and not to haste.
    RunFrames(30);
    // Opened just before the press, so that the message cannot come from anything earlier.
    ScopedLogCapture log;
    ASSERT_TRUE(Click("TripleRewardButton"));
    RunFrames(30);
    EXPECT_TRUE(log.Contains("Not ready yet!"));
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 112);
    EXPECT_EQ(TextOf(Won()->earnedText), "12");
    EXPECT_TRUE(Won()->rewardButton->ActiveSelf());
}

TEST_F(ScreensTest, TheDefeatScreenComesUpShortlyAfterTheDefeatWithTheEarnedCoins) {
    Load();
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    CoinsManager::Instance->Earn(7);
    GameManager::Instance->Defeat();
    EXPECT_EQ(Shown(), kDrive) << "the player first sees the wreck";
    EXPECT_EQ(manager->defeatsShown, 0);
    // The extra 0.1 s leaves room for the frames in which the delay runs out.
    ASSERT_TRUE(RunUntil([&] { return Lost()->IsShown(); }, manager->defeatScreenDelay + 0.1f));
    EXPECT_EQ(Shown(), kDefeat);
    RunFrames(1);
    EXPECT_EQ(TextOf(Lost()->earnedText), "+7");
    // A victory after the defeat decides nothing and shows nothing.
    GameManager::Instance->Victory();
    // Needs no waiting: a victory that counted would have cleared the screens at once.
    EXPECT_EQ(Shown(), kDefeat);
}

TEST_F(ScreensTest, ContinueAfterAVictoryPlaysTheNextLevelAndReturnReplaysTheSame) {
    Load();
    // Read and not assumed, because the count of the first level does not start at the same value
    // on the program's first load as later.
    const int tries = LevelManager::TryCount();
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    ASSERT_TRUE(Click("ReturnButton"));
    RunFrames(2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 1);
    // A return counts as another try at the same level, which is what later leads to the gift.
    EXPECT_EQ(LevelManager::TryCount(), tries + 1);
    EXPECT_EQ(Shown(), kBuild);

    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    GameManager::Instance->Victory();
    ASSERT_TRUE(WaitForVictoryScreen());
    ASSERT_TRUE(Click("ContinueButton"));
    RunFrames(2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
    EXPECT_EQ(TextOf(Build()->levelText), "LEVEL 2");

    // Retry on the defeat screen replays the level.
    ASSERT_TRUE(Click("StartButton"));
    RunFrames(1);
    GameManager::Instance->Defeat();
    ASSERT_TRUE(RunUntil([&] { return Lost()->IsShown(); }, 2.0f));
    ASSERT_TRUE(Click("RetryButton"));
    RunFrames(2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 2);
}

TEST_F(ScreensTest, SwitchingTheSoundOffIsStoredAndStillShownAfterAReload) {
    Load();
    Toggle* sound = Build()->soundToggle.Get();
    ASSERT_NE(sound, nullptr);
    auto* icon = sound->GetObject().FindChild("Icon")->GetComponent<Image>();
    EXPECT_TRUE(sound->IsOn());
    EXPECT_EQ(icon->icon, IconKind::SpeakerOn);

    ASSERT_TRUE(Click("SoundButton"));
    // The default of -1 tells a value that was never stored from a stored 0.
    EXPECT_EQ(store.GetInt("Sound", -1), 0);
    EXPECT_FALSE(AudioManager::Instance->SoundIsOn());
    EXPECT_FALSE(sound->IsOn());
    EXPECT_EQ(icon->icon, IconKind::SpeakerOff);

    ReloadAndSettle();
    // The reload built new objects, so the toggle is looked up again; the earlier pointers belong
    // to the scene that is gone.
    sound = Build()->soundToggle.Get();
    EXPECT_FALSE(sound->IsOn());
    EXPECT_EQ(sound->GetObject().FindChild("Icon")->GetComponent<Image>()->icon, IconKind::SpeakerOff);

    ASSERT_TRUE(Click("SoundButton"));
    EXPECT_EQ(store.GetInt("Sound", -1), 1);
    EXPECT_TRUE(sound->IsOn());
}

TEST_F(ScreensTest, TheFourthLoadInARowOffersTheGiftAQuarterSecondAfterTheStart) {
    // Level 2: the first level's count starts at 1 on the program's first load.
    store.SetInt("CurLevel", 1);
    Load();
    for (int i = 0; i < 2; ++i) ReloadAndSettle();
    // Twice the gift's quarter second, so its absence is due to the number of tries and not to the
    // delay.
    RunFrames(30);
    EXPECT_EQ(LevelManager::TryCount(), 2);
    EXPECT_FALSE(Build()->rewardButton->GetObject().ActiveSelf()) << "the third load offers nothing";

    ReloadAndSettle();
    // The first load at this level counts as 0, so the fourth one reads 3, the count at which the
    // gift is offered.
    ASSERT_EQ(LevelManager::TryCount(), 3);
    RewardButton* gift = Build()->rewardButton.Get();
    EXPECT_FALSE(gift->GetObject().ActiveSelf()) << "not at once";
    // At 60 frames a second 11 frames are about 0.18 s, and the 6 after them make about 0.28 s, so
    // the two checks lie on either side of 0.25 s.
    RunFrames(11);
    EXPECT_FALSE(gift->GetObject().ActiveSelf()) << "not at 0.2 s";
    RunFrames(6);
    EXPECT_TRUE(gift->GetObject().ActiveSelf()) << "by 0.3 s";
    // One more of each shop part: 20 + 30 + 40.
    EXPECT_EQ(gift->averageCoins, 90);
    EXPECT_EQ(TextOf(gift->rewardCoinsText), "+90");

    ASSERT_TRUE(WaitForVideoReady());
    CoinsManager::Instance->Earn(5);
    ASSERT_TRUE(Click("RewardButton"));
    ASSERT_TRUE(PlayVideo());
    // The gift is added to the current balance, including the 5 coins that came in after it was
    // offered.
    EXPECT_EQ(CoinsManager::Instance->GetCoins(), 100 + 5 + 90);
    // The gift's 90 coins must stay out of this count, since the victory bonus is worked out from
    // earned coins.
    EXPECT_EQ(CoinsManager::Instance->GetEarnedCoins(), 0) << "a gift is not earned in the level";
    EXPECT_FALSE(gift->GetObject().ActiveSelf());
    EXPECT_EQ(TextOf(Build()->coinsText), "195");
}

}  // namespace
