#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class DropItem;
class Text;

// The build screen's gift for a player stuck on a level: after a rewarded video it grants what
// one more of each listed shop part would cost. The amount is a sum, not a mean, despite the
// field's name; it starts at 0 with every load and each Initialize adds to it.
class RewardButton : public Component {
public:
    static constexpr float kShowDelay = 0.25f;

    Ref<Text> rewardCoinsText;
    std::vector<Ref<DropItem>> items;
    int averageCoins = 0;

    // Wires the button on this object to OnRewardClick.
    void Awake() override;

    // Shows the button kShowDelay seconds from now.
    void Show2();
    void Show();
    void Hide();
    void Initialize();
    void OnRewardClick();
    // The reward action handed to the advertising facade.
    void RewardCoins();

    static void Fields(FieldTable<RewardButton>& t);
};

}  // namespace gr
