#pragma once
#include <vector>

#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace gr {

class Button;
class Object;
class RewardButton;
class Text;
class Toggle;

// The build screen: balance, level, sound switch, start button and the reward button offered
// from the fourth load in a row of the same level. The start button only ever becomes usable
// (CanStart); whether it starts greyed is scene data.
class InitialScreen : public Screen {
public:
    Ref<Text> coinsText;
    Ref<Toggle> soundToggle;
    Ref<Button> startButton;
    Ref<RewardButton> rewardButton;
    Ref<Text> levelText;
    // Shown while the start button is not usable: what the player has to do first.
    Ref<Object> startHint;
    // The rest of the build phase's UI on other canvases (the part shop): shown and hidden with
    // this screen.
    std::vector<Ref<Object>> buildPhaseUi;

    // Wires the start button, and the sound switch's button when the switch takes no clicks itself.
    void Awake() override;
    void Start() override;

    void Show() override;
    void Hide() override;

    void OnStartClick();
    void CanStart();
    void ShowCoins();
    void ShowSound();

    static void Fields(FieldTable<InitialScreen>& t);

private:
    void OnSoundClick(bool);
};

}  // namespace gr
