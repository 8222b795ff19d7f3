#include "ui/UIManager.h"

#include "game/GameManager.h"

namespace gr {

Ref<UIManager> UIManager::Instance;

void UIManager::Start() {
    if (GameManager::Instance) GameManager::Instance->onVictory.Subscribe(this, &UIManager::Victory);
}

void UIManager::OnStartClick() {
    if (GameManager::Instance) GameManager::Instance->Ready();
}

void UIManager::OnReturnClick() {
    if (GameManager::Instance) GameManager::Instance->ReloadLevel();
}

void UIManager::OnContinueClick() {
    if (GameManager::Instance) GameManager::Instance->ReloadLevel();
}

}  // namespace gr
