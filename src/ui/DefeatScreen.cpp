/*
 * Writes the earned coins into a label and passes the continue click on to the UI manager.
 */
#include "ui/DefeatScreen.h"

#include <fmt/format.h>

#include "ui/CoinsManager.h"
#include "ui/UIManager.h"

namespace gr {

void DefeatScreen::Fields(FieldTable<DefeatScreen>& t) {
    t.Field("earnedText", &DefeatScreen::earnedText).Field("continueButton", &DefeatScreen::continueButton);
}

void DefeatScreen::Awake() { WireButton(continueButton, this, &DefeatScreen::OnContinueClick); }

void DefeatScreen::Start() {
    // Read once: the label does not follow later earnings. Without a purse it keeps its scene
    // text.
    if (CoinsManager* coins = CoinsManager::Instance.Get())
        SetLabel(earnedText, fmt::format("+{0}", coins->GetEarnedCoins()));
}

void DefeatScreen::OnContinueClick() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OnContinueClick();
}

}  // namespace gr
