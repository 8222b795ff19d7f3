#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class Button;
class Image;
class KeyValueStore;
class Text;

// One offer of the part shop, on its button. The price rises with every part obtained from the
// item (bought or rewarded), counted in the store under the item's own key, so prices keep
// rising from level to level. When the wallet cannot cover the price the item offers a rewarded
// video instead, and the part comes only with the reward notification. A bought part goes
// straight into the first free cell; once the editor is blocked (the drive began) nothing is
// placed, charged or counted.
class DropItem : public Component {
public:
    enum class Mode { Coins, Reward, Disabled };

    std::string prefsKey;
    int initialCost = 0;
    float costRatio = 0.0f;
    Ref<Text> costText;
    Ref<Image> rewardImage;
    TemplateRef partPrefab;
    int currentCost = 0;
    // The purchase count as the last Setup read it.
    int counter = 0;
    // The item's short name for automation and reports ("block", "wheel", "fan").
    std::string itemName;

    static void Fields(FieldTable<DropItem>& t);

    int CurrentCost() const { return currentCost; }
    // Reward while the wallet does not cover the price; Disabled while hidden or not interactable.
    Mode CurrentMode() const;
    static const char* ModeName(Mode mode);

    // costRatio × count + initialCost in single precision, rounded half to even.
    static int Price(int initialCost, float costRatio, int count);

    // Wires the item's own button to OnClick.
    void Awake() override;
    void Start() override;

    // Buys a part into the first free cell, or asks for a rewarded video when short of coins.
    void OnClick();
    // The reward action handed to the advertising facade: a free part that still counts.
    void Reward();

private:
    void Setup();
    void CheckIsEnough();
    void SwitchToNormal();
    void SwitchToReward();
    // A new part from partPrefab into the first free cell; none when no cell took it.
    BodyPart* PlaceNewPart();
    // The first part an item ever sells comes with a word on what it does.
    static void DescribeFirst(const BodyPart& part);
    void CountOne();
    KeyValueStore* Store() const;

    bool rewardMode_ = false;
};

}  // namespace gr
