/*
 * Shows the coins earned and offers a larger payout for watching an advertisement. Awake wires the
 * buttons and remembers where continue sits, Show decides whether the reward is offered, and
 * Reward pays it out when the ad manager calls back. Both Show and Reward move the continue button
 * to match.
 */
#include "ui/VictoryScreen.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "services/ADManager.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"

namespace gr {

void VictoryScreen::Fields(FieldTable<VictoryScreen>& t) {
    t.Field("earnedText", &VictoryScreen::earnedText)
        .Field("rewardButton", &VictoryScreen::rewardButton)
        .Field("continueButton", &VictoryScreen::continueButton)
        .Field("rewardAmountText", &VictoryScreen::rewardAmountText);
}

void VictoryScreen::Awake() {
    WireButton(continueButton, this, &VictoryScreen::OnContinueClick);
    // Read before PlaceContinue can overwrite it with 0; it is the only record of the position
    // beside the reward.
    if (Button* b = continueButton.Get())
        if (auto* rect = b->GetObject().GetComponent<RectTransform>()) continueX_ = rect->anchoredPosition.x;
    if (Object* reward = rewardButton.Get())
        WireButton(Ref<Button>(reward->GetComponent<Button>()), this, &VictoryScreen::OnRewardClick);
}

void VictoryScreen::Start() {
    if (CoinsManager* coins = CoinsManager::Instance.Get())
        SetLabel(earnedText, fmt::format("{0}", coins->GetEarnedCoins()));
}

void VictoryScreen::Show() {
    Screen::Show();
    Object* reward = rewardButton.Get();
    // With no reward object, continue keeps its scene position.
    if (!reward) return;
    const CoinsManager* coins = CoinsManager::Instance.Get();
    const int earned = coins ? coins->GetEarnedCoins() : 0;
    reward->SetActive(earned > 0);
    PlaceContinue(earned > 0);
    // With 5 coins earned the label reads "+15", the amount Reward would add.
    SetLabel(rewardAmountText, fmt::format("+{0}", 3 * earned));
}

void VictoryScreen::PlaceContinue(bool besideReward) {
    Button* b = continueButton.Get();
    auto* rect = b ? b->GetObject().GetComponent<RectTransform>() : nullptr;
    if (rect) rect->anchoredPosition.x = besideReward ? continueX_ : 0.0f;
}

void VictoryScreen::OnContinueClick() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OnContinueClick();
}

void VictoryScreen::OnRewardClick() {
    if (ADManager* ads = ADManager::Instance.Get()) ads->ShowRewarded(this, &VictoryScreen::Reward);
}

void VictoryScreen::Reward() {
    // Hidden before paying, so the button cannot be pressed for a second payout.
    if (Object* reward = rewardButton.Get()) reward->SetActive(false);
    PlaceContinue(false);
    CoinsManager* coins = CoinsManager::Instance.Get();
    if (!coins) return;
    coins->Earn(3 * coins->GetEarnedCoins());
    // Read again after Earn rather than computed here, so the label follows the CoinsManager's own
    // count.
    SetLabel(earnedText, fmt::format("+{0}", coins->GetEarnedCoins()));
}

}  // namespace gr
