/*
 * Fills the driving screen's labels, keeps the coin label current and passes the return click to
 * the UI manager. Start writes the labels once and subscribes ShowCoins to the purse, while Update
 * only watches for the first drive input.
 */
#include "ui/GameScreen.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/LevelManager.h"
#include "ui/CoinsManager.h"
#include "ui/UIManager.h"

namespace gr {

void GameScreen::Fields(FieldTable<GameScreen>& t) {
    t.Field("coinsText", &GameScreen::coinsText)
        .Field("levelNumberText", &GameScreen::levelNumberText)
        .Field("returnButton", &GameScreen::returnButton)
        .Field("driveHint", &GameScreen::driveHint);
}

void GameScreen::Awake() { WireButton(returnButton, this, &GameScreen::OnRetunClick); }

void GameScreen::Start() {
    ShowCoins();
    if (LevelManager* levels = LevelManager::Instance.Get())
        SetLabel(levelNumberText, fmt::format("LEVEL {0}", levels->CurrentLevel()));
    // The event carries no amount, so ShowCoins reads the balance again on each change.
    if (CoinsManager* coins = CoinsManager::Instance.Get()) coins->onChanged.Subscribe(this, &GameScreen::ShowCoins);
}

void GameScreen::Update() {
    Object* hint = driveHint.Get();
    // Once the hint is off, each later frame stops here; nothing in this class turns it on again.
    if (!hint || !hint->ActiveSelf()) return;
    const Input* input = GetScene().Get<Input>();
    if (input && (input->AnyPointerHeld() || input->KeyHeld(Key::W) || input->KeyHeld(Key::Space))) hint->SetActive(false);
}

void GameScreen::OnRetunClick() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->OnReturnClick();
}

void GameScreen::ShowCoins() {
    if (CoinsManager* coins = CoinsManager::Instance.Get()) SetLabel(coinsText, fmt::format("{}", coins->GetCoins()));
}

}  // namespace gr
