/*
 * Offers a coin gift in return for a rewarded ad. Show2 waits and then calls Show, which activates
 * the object and lets Initialize work out the amount and label. A click goes to the ad manager,
 * which is given RewardCoins as the reward action.
 */
#include "ui/RewardButton.h"

#include <fmt/format.h>

#include "build/DropItem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/ADManager.h"
#include "ui/CoinsManager.h"

namespace gr {

void RewardButton::Fields(FieldTable<RewardButton>& t) {
    t.Field("rewardCoinsText", &RewardButton::rewardCoinsText).Field("items", &RewardButton::items);
}

void RewardButton::Awake() {
    if (Button* button = GetObject().GetComponent<Button>()) button->onClick.Subscribe(this, &RewardButton::OnRewardClick);
}

void RewardButton::Show2() {
    Invoke(kShowDelay, [this] { Show(); });
}

void RewardButton::Show() {
    GetObject().SetActive(true);
    Initialize();
}

void RewardButton::Hide() { GetObject().SetActive(false); }

void RewardButton::Initialize() {
    // Items costing 10 and 15 take the amount from 0 to 25, shown as "+25"; empty references are
    // skipped.
    for (const Ref<DropItem>& item : items)
        if (const DropItem* i = item.Get()) averageCoins += i->CurrentCost();
    if (Text* text = rewardCoinsText.Get()) text->SetText(fmt::format("+{0}", averageCoins));
}

void RewardButton::OnRewardClick() {
    if (ADManager* ads = ADManager::Instance.Get()) ads->ShowRewarded(this, &RewardButton::RewardCoins);
}

void RewardButton::RewardCoins() {
    Log::Info("Rewarded coins {}", averageCoins);
    Hide();
    CoinsManager* coins = CoinsManager::Instance.Get();
    if (!coins) return;
    coins->Earn(averageCoins);
    // Earn counts the gift as earned too, so the reset must follow it to keep the gift out of the
    // total DefeatScreen shows.
    coins->ResetEarn();
}

}  // namespace gr
