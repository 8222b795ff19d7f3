/*
 * Measures, each frame, how long the vehicle has gone without a new furthest x, and shows or hides
 * the hint accordingly.
 */
#include "ui/StuckHint.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "vehicle/Construction.h"

namespace gr {

void StuckHint::Update() {
    const Construction* vehicle = Construction::Instance.Get();
    const GameManager* game = GameManager::Instance.Get();
    if (!vehicle || !vehicle->isReady || (game && (game->isVictory || game->isDefeat))) {
        Show(false);
        return;
    }
    const float x = vehicle->GetConstructionPosition().x;
    // Small gains add up because best_ moves only here: from 10.0 with progress 0.3, x = 10.2
    // still counts as stuck, 10.4 restarts the timer.
    if (!tracking_ || x > best_ + progress) {
        tracking_ = true;
        best_ = x;
        still_ = 0.0f;
        Show(false);
        return;
    }
    still_ += GetScene().GetTime().deltaTime;
    if (still_ >= stuckSeconds) Show(true);
}

void StuckHint::Show(bool show) {
    showing_ = show;
    if (Object* o = hint.Get())
        if (o->ActiveSelf() != show) o->SetActive(show);
}

}  // namespace gr
