#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace gr {

class DefeatScreen;
class GameScreen;
class InitialScreen;
class VictoryScreen;

// Switches between the build, driving, victory and defeat screens and forwards their buttons to
// the game controller. At load the build screen is the one shown. Every screen reference may be
// missing: the counters and canStart still record what was asked.
class UIManager : public Component {
public:
    static Ref<UIManager> Instance;

    Ref<VictoryScreen> victoryScreen;
    Ref<InitialScreen> constructorScreen;
    Ref<GameScreen> controllScreen;
    Ref<DefeatScreen> defeatScreen;
    // Seconds between the accepted defeat and the defeat screen, so the player sees the wreck.
    float defeatScreenDelay = 1.0f;
    // Seconds between the finish and the victory screen, so the player sees the vehicle arrive
    // and the confetti; the driving screen goes at once.
    float victoryScreenDelay = 1.2f;

    // Set once CanStart has been asked for: the start button is usable from then on.
    bool canStart = false;
    int victoriesShown = 0;
    int defeatsShown = 0;

    void Awake() override { SingleInstance::Replace(Instance, *this); }
    // Victory follows the controller's onVictory; the defeat screen follows its onDefeat.
    void Start() override;

    void OnStartClick();
    void OnReturnClick();
    void OnContinueClick();
    void CanStart();
    // Hides the driving screen and shows the victory screen after victoryScreenDelay.
    void Victory();
    void ShowVictory();
    // Hides the driving screen.
    void Defeat();
    // Hides the driving screen and shows the defeat screen.
    void ShowDefeat();

    static void Fields(FieldTable<UIManager>& t);

private:
    void OnDefeatAccepted();
};

}  // namespace gr
