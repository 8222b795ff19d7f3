#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "game/FinishArea.h"
#include "support/GameFixture.h"
#include "track/Path_UI.h"
#include "ui/UIManager.h"
#include "vehicle/Construction.h"

namespace gr {
namespace {

class PathUiTest : public GameFixture {};

// The bar runs from x = 0 to the finish and follows the vehicle's tracked point, clamped.
TEST_F(PathUiTest, BarSpansZeroToTheFinishAndFollowsTheVehicle) {
    ASSERT_TRUE(LoadGameScene());
    RunFrames(2);
    UIManager::Instance->OnStartClick();  // the bar lives on the driving screen, shown from here on
    RunFrames(1);
    Object* bar = scene.Find("UI/Screens/GameScreen/ProgressBar");
    ASSERT_NE(bar, nullptr);
    Slider* slider = bar->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    const float finishX = FinishArea::Instance->GetTransform().Position().x;
    ASSERT_GT(finishX, 10.0f);
    EXPECT_FLOAT_EQ(slider->MaxValue(), finishX);
    EXPECT_FLOAT_EQ(slider->MinValue(), 0.0f);
    struct Case {
        float x, expected;
    } cases[] = {{12.5f, 12.5f}, {-3.0f, 0.0f}, {finishX + 40.0f, finishX}};
    for (const Case& c : cases) {
        Construction::Instance->position.x = c.x;
        bar->GetComponent<Path_UI>()->FixedUpdate();
        EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.x;
    }
}

}  // namespace
}  // namespace gr
