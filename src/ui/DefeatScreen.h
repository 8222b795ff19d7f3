#pragma once
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace gr {

class Button;
class Text;

// The defeat screen: the coins earned before the vehicle fell apart, and a retry of the level.
class DefeatScreen : public Screen {
public:
    Ref<Text> earnedText;
    Ref<Button> continueButton;

    void Awake() override;
    void Start() override;

    void OnContinueClick();

    static void Fields(FieldTable<DefeatScreen>& t);
};

}  // namespace gr
