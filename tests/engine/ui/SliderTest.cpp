/*
 * Checks a slider's value rules, its response to the pointer and its creation from a template.
 * Whatever sets the value, it is clamped to the range, and its share of the range is written to
 * the anchors of the fill and handle, so the tests read those anchors to see the look follow. The
 * fixture collects the values raised by onValueChanged in order, which also shows when nothing was
 * raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiComponents.h"

namespace gr {
namespace {

class SliderTest : public UiFixture {
protected:
    // A 600 x 40 track (pixels 440..840) with a stretched fill and a 40-unit handle.
    Slider* MakeSlider() {
        RectTransform* track = MakeRect("Volume", &MakeCanvas()->GetObject(), {0, 0}, {600, 40});
        track->GetObject().AddComponent<Image>();
        RectTransform* fill = MakeRect("Fill", &track->GetObject(), {0, 0}, {0, 0});
        fill->Stretch();
        fill->GetObject().AddComponent<Image>();
        RectTransform* handle = MakeRect("Handle", &track->GetObject(), {0, 0}, {40, 40});
        handle->GetObject().AddComponent<Image>();
        // The slider is added before its fill and handle are assigned, so they take their places
        // with a later change of value or range.
        Slider* s = track->GetObject().AddComponent<Slider>();
        s->fillRect = fill;
        s->handleRect = handle;
        s->onValueChanged.Subscribe([this](float v) { changes.push_back(v); });
        return s;
    }
    std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreClampedToTheRangeAndOnlyChangesAreRaised) {
    Slider* s = MakeSlider();
    // This raises no change, as the list checked below starts with 0.5.
    s->SetRange(-1.0f, 2.0f);
    const struct {
        float set, expect;
    } cases[] = {{0.5f, 0.5f}, {-7.0f, -1.0f}, {9.0f, 2.0f}, {9.0f, 2.0f}, {1.25f, 1.25f}};
    for (const auto& c : cases) {
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.expect) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{0.5f, -1.0f, 2.0f, 1.25f})) << "setting the same value again raises nothing";

    // The value was 1.25, so it drops to 1, the top of the new range, and the fill covers the full
    // track.
    s->SetRange(0.0f, 1.0f);  // a narrower range pulls the value in
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);

    s->wholeNumbers = true;
    s->SetRange(0.0f, 10.0f);
    // With whole numbers on, 3.6 rounds to 4, which is 0.4 of the range 0..10.
    s->SetValue(3.6f);
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
    EXPECT_FLOAT_EQ(s->NormalizedValue(), 0.4f);
    EXPECT_FLOAT_EQ(s->handleRect->anchorMin.x, 0.4f);

    ScopedLogCapture log;
    // Reversed limits are swapped and logged rather than refused; 4 lies within 1..5 and stays.
    s->SetRange(5.0f, 1.0f);
    EXPECT_TRUE(log.Contains("reversed"));
    EXPECT_FLOAT_EQ(s->MinValue(), 1.0f);
    EXPECT_FLOAT_EQ(s->MaxValue(), 5.0f);
    EXPECT_FLOAT_EQ(s->Value(), 4.0f);
}

TEST_F(SliderTest, PressingAndDraggingAlongTheTrackSetsTheValue) {
    Slider* s = MakeSlider();
    // The track is 400 pixels wide from 440, so 540 gives 100 / 400 = 0.25.
    Press({540, 360});  // a quarter along, on the track's own image
    EXPECT_FLOAT_EQ(s->Value(), 0.25f);
    MoveTo({740, 365});
    EXPECT_FLOAT_EQ(s->Value(), 0.75f);
    MoveTo({2000, 365});  // far past the end, still dragging
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
    // The release repeats the last position, so no further change is raised.
    Release({2000, 365});
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
    EXPECT_NEAR(s->handleRect->ScreenRect().Center().x, 840.0f, 1e-3);

    s->interactable = false;
    // This is the left end of the track and would set 0 if the slider still took input.
    Press({440, 360});
    Release({440, 360});
    EXPECT_FLOAT_EQ(s->Value(), 1.0f);
}

TEST_F(SliderTest, ATemplateValueOutsideItsRangeIsClampedOnCreation) {
    // The component types must be registered before the JSON that names them is built.
    RegisterUiComponents();
    Object* root = InstantiateJson("ui/speed", R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Speed", "components": [{"type": "RectTransform", "sizeDelta": [600, 40]},
            {"type": "Slider", "value": 12, "minValue": 2, "maxValue": 8, "fillRect": "Speed/Fill"}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMax": [0, 1]}]}]}]})");
    ASSERT_NE(root, nullptr);
    Slider* s = root->FindChild("Speed")->GetComponent<Slider>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->Value(), 8.0f);
    ASSERT_TRUE(s->fillRect);
    // The template gives the fill an anchor of 0, so a 1 here shows that creation both clamped 12
    // to 8 and laid out the fill.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1.0f);
}

}  // namespace
}  // namespace gr
