/*
 * Carries a level from the build screen through the drive to its outcome. Button handlers call the
 * game controller, and the controller's victory and defeat events come back here to swap screens,
 * at once or after a delay. The start click hands over to the driving screen, which either outcome
 * hides again.
 */
#include "ui/UIManager.h"

#include "game/GameManager.h"
#include "ui/DefeatScreen.h"
#include "ui/GameScreen.h"
#include "ui/InitialScreen.h"
#include "ui/VictoryScreen.h"

namespace gr {

Ref<UIManager> UIManager::Instance;

void UIManager::Fields(FieldTable<UIManager>& t) {
    t.Field("victoryScreen", &UIManager::victoryScreen)
        .Field("constructorScreen", &UIManager::constructorScreen)
        .Field("controllScreen", &UIManager::controllScreen)
        .Field("defeatScreen", &UIManager::defeatScreen)
        .Field("defeatScreenDelay", &UIManager::defeatScreenDelay)
        .Field("victoryScreenDelay", &UIManager::victoryScreenDelay);
}

// Subscribes once: with no controller at this moment, neither outcome will reach the screens by
// event later.
void UIManager::Start() {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    game->onVictory.Subscribe(this, &UIManager::Victory);
    game->onDefeat.Subscribe(this, &UIManager::OnDefeatAccepted);
}

void UIManager::OnStartClick() {
    if (GameManager::Instance) GameManager::Instance->Ready();
    if (InitialScreen* s = constructorScreen.Get()) s->Hide();
    if (GameScreen* s = controllScreen.Get()) s->Show();
}

void UIManager::OnReturnClick() {
    if (GameManager::Instance) GameManager::Instance->ReloadLevel();
}

void UIManager::OnContinueClick() {
    if (GameManager::Instance) GameManager::Instance->ReloadLevel();
}

void UIManager::CanStart() {
    canStart = true;
    if (InitialScreen* s = constructorScreen.Get()) s->CanStart();
}

// A delay of zero or less shows the card inside the controller's event call, before this returns.
void UIManager::Victory() {
    if (GameScreen* s = controllScreen.Get()) s->Hide();
    if (victoryScreenDelay > 0.0f) Invoke(victoryScreenDelay, [this] { ShowVictory(); });
    else ShowVictory();
}

void UIManager::ShowVictory() {
    if (VictoryScreen* s = victoryScreen.Get()) s->Show();
    ++victoriesShown;
}

void UIManager::Defeat() {
    if (GameScreen* s = controllScreen.Get()) s->Hide();
}

void UIManager::ShowDefeat() {
    Defeat();
    if (DefeatScreen* s = defeatScreen.Get()) s->Show();
    ++defeatsShown;
}

// Unlike Victory, this leaves the driving screen up during the delay; ShowDefeat hides it just
// before the defeat screen appears.
void UIManager::OnDefeatAccepted() {
    if (defeatScreenDelay > 0.0f) Invoke(defeatScreenDelay, [this] { ShowDefeat(); });
    else ShowDefeat();
}

}  // namespace gr
