/*
 * Builds a control button from its template, clicks it through its Button component and checks
 * which of the registered actions run. Each click flips the item's toggle, and the state it lands
 * in picks the positive or the negative list. The actions write to locals captured by reference,
 * so those must outlive the clicks.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "support/GameFixture.h"
#include "ui/Toggle.h"
#include "vehicle/Controll_Item.h"

using namespace gr;

namespace {

class ControlItemTest : public GameFixture {
protected:
    // A control button as the vehicle makes it, from the content's template.
    Controll_Item* MakeItem() {
        Object* o = scene.Instantiate(*templates.Get("prefabs/Controll_Item"));
        RunFrames(1);
        return o->GetComponent<Controll_Item>();
    }
    static bool Click(Controll_Item& item) { return item.GetObject().GetComponent<Button>()->Click(); }
};

TEST_F(ControlItemTest, ClicksAlternateBetweenTheNegativeAndThePositiveAction) {
    Controll_Item* item = MakeItem();
    // Stops the test here, since the colour checks below dereference the toggle.
    ASSERT_NE(item->toggle.Get(), nullptr);
    std::vector<char> runs;
    item->AddPositiveAction([&] { runs.push_back('+'); });
    item->AddNegativeAction([&] { runs.push_back('-'); });
    const Image* look = item->GetObject().GetComponent<Image>();
    ASSERT_TRUE(Click(*item));
    EXPECT_EQ(look->color, item->toggle->colorOff);  // the button shows the switch's state
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click(*item));
    // The switch starts on, so the first click turns it off.
    EXPECT_EQ(runs, (std::vector<char>{'-', '+', '-', '+'}));
    EXPECT_TRUE(item->toggle->IsOn());
    EXPECT_EQ(look->color, item->toggle->colorOn);
}

TEST_F(ControlItemTest, AReverseButtonFlipsAtEveryClick) {
    Controll_Item* item = MakeItem();
    bool reversed = false;
    // Registered for both states, so it runs whichever way the toggle goes: three clicks give
    // true, false, true, and the fourth gives false.
    auto reverse = [&] { reversed = !reversed; };
    item->AddPositiveAction(reverse);
    item->AddNegativeAction(reverse);
    for (int i = 0; i < 3; ++i) Click(*item);
    EXPECT_TRUE(reversed);
    Click(*item);
    EXPECT_FALSE(reversed);
}

TEST_F(ControlItemTest, AnActionAddedTwiceRunsTwice) {
    Controll_Item* item = MakeItem();
    int runs = 0;
    item->AddNegativeAction([&] { ++runs; });
    // Both actions raise one counter, so a list that dropped or replaced the earlier entry would
    // give 1, not 2.
    item->AddNegativeAction([&] { ++runs; });
    Click(*item);
    EXPECT_EQ(runs, 2);
    Click(*item);  // the positive action has nothing to run
    EXPECT_EQ(runs, 2);
}

}  // namespace
