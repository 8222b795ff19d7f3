#pragma once
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "ui/Screen.h"

namespace gr {

class Button;
class Object;
class Text;

// The victory screen: the coins earned in the level, continue (the next level) and, when coins
// were earned, a reward that adds three times the earned coins after a rewarded video. It reads
// the earned count when first shown, not when the scene loads.
class VictoryScreen : public Screen {
public:
    Ref<Text> earnedText;
    Ref<Object> rewardButton;
    Ref<Button> continueButton;
    // On the reward button: the coins the reward would add.
    Ref<Text> rewardAmountText;

    // Wires continue, and the reward object's own button.
    void Awake() override;
    void Start() override;
    // Shows the screen; offers the reward only when coins were earned.
    void Show() override;

    void OnContinueClick();
    void OnRewardClick();
    // The reward action handed to the advertising facade.
    void Reward();

    static void Fields(FieldTable<VictoryScreen>& t);

private:
    // Continue sits beside the reward in the template; alone, it takes the middle of the row.
    void PlaceContinue(bool besideReward);

    float continueX_ = 0.0f;
};

}  // namespace gr
