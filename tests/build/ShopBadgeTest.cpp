#include <gtest/gtest.h>

#include <string>

#include "build/ShopBadge.h"
#include "build/ShopFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace gr {
namespace {

class ShopBadgeTest : public ShopFixture {
protected:
    int Pips(const char* item) const {
        const Object* pips = scene.Find(std::string("Shop/") + item + "/" + ShopBadge::kChildName);
        return pips ? int(pips->GetTransform().ChildCount()) : -1;
    }
};

// A button shows one pip per level of the part it sells (one at level 0), inside its own corner,
// and one that sells nothing shows none rather than a wrong level.
TEST_F(ShopBadgeTest, AButtonShowsTheLevelOfThePartItSells) {
    ASSERT_NO_FATAL_FAILURE(BuildScene());
    WheelItem()->partPrefab.tpl = templates.Get("test/Wheel_1");
    for (DropItem* item : {BlockItem(), WheelItem()}) item->GetObject().AddComponent<ShopBadge>();
    Object* bare = scene.CreateObject("Bare", scene.Find("Shop"));
    bare->AddComponent<RectTransform>();
    bare->AddComponent<ShopBadge>();
    ScopedLogCapture capture;
    RunFrames(1);
    EXPECT_EQ(Pips("Block"), 1);
    EXPECT_EQ(Pips("Wheel"), 2);
    EXPECT_EQ(Pips("Bare"), -1);
    EXPECT_TRUE(capture.Contains("sells no part"));

    const auto button = ui->ScreenRectOf("Shop/Wheel");
    ASSERT_TRUE(button);
    for (const char* pip : {"Pip_0", "Pip_1"}) {
        const auto rect = ui->ScreenRectOf(std::string("Shop/Wheel/") + ShopBadge::kChildName + "/" + pip);
        ASSERT_TRUE(rect) << pip;
        EXPECT_GT(rect->Size().x, 0.0f) << pip;
        const PixelRect inside = rect->Intersect(*button);
        EXPECT_EQ(inside.min, rect->min) << pip << " lies outside its button";
        EXPECT_EQ(inside.max, rect->max) << pip << " lies outside its button";
    }
    // A button that starts again (shown after being hidden) keeps one set of pips.
    WheelItem()->GetObject().GetComponent<ShopBadge>()->Start();
    EXPECT_EQ(Pips("Wheel"), 2);
}

}  // namespace
}  // namespace gr
