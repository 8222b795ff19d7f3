#include <gtest/gtest.h>

#include <string>

#include "build/PartInfo.h"
#include "build/ShopFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace gr {
namespace {

// The content's description panel over the build fixture, with a stand-in for the build hint it
// replaces while it shows.
class PartInfoTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        const auto shop = extra;
        extra = [this, shop] {
            shop();
            Object* screens = scene.CreateObject("Screens", scene.Find("UI"));
            Object* initial = scene.CreateObject("InitialScreen", screens);
            hint = scene.CreateObject("BuildHint", initial);
            hint->AddComponent<RectTransform>();
            Object* o = scene.Instantiate(*templates.Get("scenes/build/PartInfo"));
            ASSERT_NE(o, nullptr);
            info = o->GetComponent<PartInfo>();
        };
        store.SetString(ConstructionData::kKey, kStartingLayout);
        ASSERT_NO_FATAL_FAILURE(BuildScene());
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->hint.Get(), hint);
    }

    std::string Shown() const {
        if (!info->IsShown() || !info->panel->ActiveInHierarchy()) return "";
        return info->title->text + " | " + info->body->text;
    }
    int Frames(float seconds) const { return int(seconds * 60.0f + 0.5f); }

    PartInfo* info = nullptr;
    Object* hint = nullptr;
};

// Holding a part still for holdSeconds describes its kind and level in the hint's place; a quick
// press, or a press that turns into a drag, describes nothing.
TEST_F(PartInfoTest, ALongPressDescribesThePartAndADragOrATapDoesNot) {
    EXPECT_EQ(Shown(), "");
    Press(CellCentre(5, 0));
    RunFrames(Frames(info->holdSeconds) - 6);
    EXPECT_EQ(Shown(), "") << "too early";
    RunFrames(8);
    EXPECT_EQ(Shown(), "Wheel  \u2022  level 1 | " + info->TextOf(1, 0));
    EXPECT_FALSE(hint->ActiveSelf()) << "the panel stands in the hint's place";
    Release(CellCentre(5, 0));
    EXPECT_NE(Shown(), "") << "it stays after the release so that it can be read";
    EXPECT_EQ(PartAt(5, 0)->partLvl, 0) << "the part went back to its own cell";

    // The next press takes it away and brings the hint back; a drag of that press shows nothing.
    Press(CellCentre(4, 1));
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(hint->ActiveSelf());
    MoveTo(CellCentre(2, 3));
    RunFrames(Frames(info->holdSeconds) + 5);
    EXPECT_EQ(Shown(), "");
    Release(CellCentre(2, 3));

    // A tap (down and up at once) shows nothing, however long one waits after it.
    Press(CellCentre(2, 3));
    Release(CellCentre(2, 3));
    RunFrames(Frames(info->holdSeconds) + 5);
    EXPECT_EQ(Shown(), "");
}

// The panel goes by itself after showSeconds and at once when the drive begins; once the drive
// has begun nothing brings it back.
TEST_F(PartInfoTest, ThePanelGoesInTimeAndForTheDrive) {
    ASSERT_TRUE(info->Describe(0, 2));
    EXPECT_EQ(Shown(), "Block  \u2022  level 3 | " + info->TextOf(0, 2));
    RunFrames(Frames(info->showSeconds) - 5);
    EXPECT_NE(Shown(), "");
    RunFrames(10);
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(hint->ActiveSelf());

    // A hint that something else hid stays hidden when the panel goes.
    hint->SetActive(false);
    ASSERT_TRUE(info->Describe(1, 3));
    info->Hide();
    EXPECT_FALSE(hint->ActiveSelf());
    hint->SetActive(true);

    ASSERT_TRUE(info->Describe(0, 0));
    editor->Block();
    RunFrames(1);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(info->Describe(0, 0));
    EXPECT_EQ(Shown(), "");
}

// The first part a shop item ever sells comes with its description; the next one does not.
TEST_F(PartInfoTest, TheFirstPurchaseOfAnItemDescribesWhatItSells) {
    Click(BlockItem());
    EXPECT_EQ(Shown(), "Block  \u2022  level 1 | " + info->TextOf(0, 0));
    info->Hide();
    Click(BlockItem());
    EXPECT_EQ(Coins(), 100 - 10 - 12);
    EXPECT_EQ(Shown(), "") << "only the first purchase";
    Click(WheelItem());
    EXPECT_EQ(Shown(), "Wheel  \u2022  level 1 | " + info->TextOf(1, 0));
}

// Content without a text for a kind or level, or with a broken title format, shows what it can
// and never throws.
TEST_F(PartInfoTest, MissingTextsShowNothingAndABadFormatFallsBackToTheName) {
    ScopedLogCapture capture;
    EXPECT_FALSE(info->Describe(7, 0));
    EXPECT_FALSE(info->Describe(0, 9));
    EXPECT_FALSE(info->Describe(-1, -1));
    EXPECT_EQ(Shown(), "");
    EXPECT_TRUE(capture.Contains("no description of part 7 at level 0"));
    info->titleFormat = "{0} level {5";
    EXPECT_EQ(info->TitleOf(2, 1), "Fan");
    EXPECT_TRUE(capture.Contains("bad titleFormat"));
}

}  // namespace
}  // namespace gr
