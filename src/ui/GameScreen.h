#pragma once
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace gr {

class Button;
class Object;
class Text;

// The driving screen: balance, level number and the return button, which replays the level.
// It starts hidden, so it fills its labels and follows the wallet from the drive's start on.
class GameScreen : public Screen {
public:
    Ref<Text> coinsText;
    Ref<Text> levelNumberText;
    Ref<Button> returnButton;
    // How to drive; hidden for good once the player first holds the pointer or a drive key.
    Ref<Object> driveHint;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnRetunClick();
    void ShowCoins();

    static void Fields(FieldTable<GameScreen>& t);
};

}  // namespace gr
