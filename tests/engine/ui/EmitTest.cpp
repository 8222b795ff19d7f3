/*
 * Checks what the UI hands to the renderer: each test builds canvases, images, texts and buttons,
 * emits them into a frame and reads the overlay items back. Drawing order is compared through
 * short tags, while sizes, clips and colours are read from the items themselves. Several tests
 * also ask for a hit at the same place, because what is drawn and what takes the pointer can
 * differ on purpose.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

namespace gr {
namespace {

// The font is loaded once for the suite and held here, while the shared pointer in Text is set
// before each test and cleared after it. A test that clears it therefore doesn't affect the next
// one.
class EmitTest : public UiFixture {
protected:
    // Texts measure with the game's font, as the host sets it; a test may take it away.
    static void SetUpTestSuite() { font_ = Font::LoadDefault(GR_CONTENT_DIR); }
    void SetUp() override {
        UiFixture::SetUp();
        Text::SetSharedFont(font_);
    }
    void TearDown() override { Text::SetSharedFont(nullptr); }
    static inline std::shared_ptr<const Font> font_;

    // Images tagged by their red channel, texts by their string.
    Image* Tagged(const std::string& name, Object* parent, int tag, glm::vec2 pos, glm::vec2 size) {
        // Tag 3 becomes a red of 0.03, which Drawn() turns back into "3". Tests that change an
        // image's colour lose its tag.
        Image* image = MakeImage(name, parent, pos, size);
        image->color = Color(tag / 100.0f, 0.5f, 0.5f, 1.0f);
        return image;
    }
    // Emits afresh and names each item in drawing order. Clearing first keeps items of an earlier
    // call out of the result. The added 0.5 rounds to the nearest tag, since 0.03f * 100 need not
    // be exactly 3; a plain white image reads as "100".
    std::vector<std::string> Drawn() {
        frame.ClearLists();
        ui.Emit(frame);
        std::vector<std::string> out;
        for (const OverlayItem& item : frame.overlay)
            out.push_back(item.kind == OverlayKind::Text ? item.text : std::to_string(int(item.color.x * 100.0f + 0.5f)));
        return out;
    }
    // Kept as a member so that a test can look at frame.overlay after calling Drawn(), often
    // ignoring the returned names.
    FrameDesc frame;
};

TEST_F(EmitTest, CanvasesDrawInSortOrderParentsFirstSiblingsInOrder) {
    Canvas* top = MakeCanvas("Top", 2);
    // Top is made first but has the higher sort order, so its image is expected last.
    Tagged("Toast", &top->GetObject(), 9, {0, 400}, {500, 100});
    Canvas* base = MakeCanvas("Base");
    base->GetObject().AddComponent<Image>()->color = Color(0.01f, 0.5f, 0.5f, 1.0f);  // full-screen backdrop
    Image* panel = Tagged("Panel", &base->GetObject(), 2, {0, 0}, {800, 600});
    MakeRect("Title", &panel->GetObject(), {0, 200}, {600, 100})->GetObject().AddComponent<Text>()->text = "Title";
    Tagged("Icon", &panel->GetObject(), 3, {0, 0}, {100, 100});
    Image* secret = Tagged("Secret", &panel->GetObject(), 4, {0, -100}, {100, 100});
    Tagged("SecretChild", &secret->GetObject(), 5, {0, 0}, {50, 50});
    Tagged("Footer", &base->GetObject(), 6, {0, -450}, {1920, 180});

    EXPECT_EQ(Drawn(), (std::vector<std::string>{"1", "2", "Title", "3", "4", "5", "6", "9"}));
    // Item 1 is the panel, as item 0 is the backdrop on the canvas object itself.
    EXPECT_EQ(frame.overlay[1].rect.min, panel->GetRectTransform()->ScreenRect().min);
    EXPECT_EQ(frame.overlay[1].rect.max, panel->GetRectTransform()->ScreenRect().max);

    // Hiding an object takes its children along, so 5 goes with 4. As last sibling the panel moves
    // behind the footer in the order, and its title and icon move with it.
    secret->GetObject().SetActive(false);
    panel->GetTransform().SetAsLastSibling();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"1", "6", "2", "Title", "3", "9"}));
    // The hidden element lies inside the panel, so the panel is what the pointer finds there.
    EXPECT_EQ(ui.HitTest(CenterOf(secret->GetObject())), &panel->GetObject()) << "hidden elements take no hits";

    // Two ways to silence a canvas: an inactive object and a disabled component. Neither may draw
    // or take a hit, even at mid-screen where the backdrop lies.
    top->GetObject().SetActive(false);
    base->enabled = false;
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(ui.HitTest({640, 360}), nullptr);
}

// The canvases found are kept between frames while nothing is created, destroyed, shown, hidden,
// moved or reordered; each such change, and the canvas fields read every time, show at once.
TEST_F(EmitTest, TheCanvasesDrawnFollowEveryChangeOfTheScene) {
    Canvas* a = MakeCanvas("A");
    Tagged("ImageA", &a->GetObject(), 1, {0, 0}, {100, 100});
    Canvas* b = MakeCanvas("B");
    Tagged("ImageB", &b->GetObject(), 2, {0, 0}, {100, 100});
    // Filled in by a later step. The lambdas capture by reference, so the steps after that one see
    // the new canvas.
    Canvas* c = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> drawn;
    };
    // The steps build on each other: each expected list holds the effect of all changes before it,
    // so they can't be reordered or run alone.
    const Step steps[] = {
        {"as made", [] {}, {"1", "2"}},
        {"B first among the roots", [&] { b->GetTransform().SetAsFirstSibling(); }, {"2", "1"}},
        {"B ordered on top", [&] { b->sortOrder = 9; }, {"1", "2"}},
        {"a canvas added",
         [&] {
             // C ties with A on sort order and comes later among the roots, while B stays on top
             // with its 9.
             c = MakeCanvas("C");
             Tagged("ImageC", &c->GetObject(), 3, {0, 0}, {100, 100});
         },
         {"1", "3", "2"}},
        {"C moved into A, where it is inert", [&] { c->GetTransform().SetParent(&a->GetTransform()); },
         {"1", "3", "2"}},
        {"A's canvas disabled", [&] { a->enabled = false; }, {"2"}},
        {"A's canvas destroyed, C is a canvas of its own again",
         [&] {
             // Only the canvas component goes; the object A stays as C's parent, and its own image
             // has no canvas left to draw on. The frame is run before drawing so that the removal
             // has taken effect. Later steps must not touch a.
             scene.Destroy(a);
             RunFrame();
         },
         {"3", "2"}},
        {"B hidden", [&] { b->GetObject().SetActive(false); }, {"3"}},
        {"an object without a canvas", [&] { Tagged("ImageD", scene.CreateObject("D"), 4, {0, 0}, {100, 100}); },
         {"3"}},
        {"a canvas added to it", [&] { scene.Find("D")->AddComponent<Canvas>(); }, {"3", "4"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(Drawn(), step.drawn);
    }
}

// The canvas is 1920 x 1080 units on a 1280 x 720 screen, so every length shrinks by 2/3: a radius
// of 30 becomes 20 and a font size of 48 becomes 32.
TEST_F(EmitTest, SizesInCanvasUnitsBecomePixels) {
    Object* canvas = &MakeCanvas()->GetObject();
    Image* card = MakeImage("Card", canvas, {0, 0}, {600, 300});
    card->cornerRadius = 30;
    card->outlineWidth = 6;
    Text* label = MakeRect("Label", canvas, {0, 0}, {600, 300})->GetObject().AddComponent<Text>();
    label->text = "Go";
    label->fontSize = 48;
    label->outlineWidth = 3;
    label->alignment = TextAlign::Left;
    Drawn();
    ASSERT_EQ(frame.overlay.size(), 2u);
    EXPECT_FLOAT_EQ(frame.overlay[0].cornerRadius, 20.0f);
    EXPECT_FLOAT_EQ(frame.overlay[0].outlineWidth, 4.0f);
    EXPECT_FLOAT_EQ(frame.overlay[1].fontSize, 32.0f);
    EXPECT_FLOAT_EQ(frame.overlay[1].outlineWidth, 2.0f);
    EXPECT_EQ(frame.overlay[1].align, TextAlign::Left);
    // The label was given the card's position and size, so both items must start at the same
    // pixel.
    EXPECT_EQ(frame.overlay[1].rect.min, card->GetRectTransform()->ScreenRect().min);
}

TEST_F(EmitTest, TextWithoutAFontDrawsNothingAndBestFitShrinksLongText) {
    Object* canvas = &MakeCanvas()->GetObject();
    Text* price = MakeRect("Price", canvas, {0, 0}, {150, 60})->GetObject().AddComponent<Text>();
    price->text = "A price far too long for its box";
    price->fontSize = 40;
    price->bestFit = true;
    ASSERT_NE(Text::SharedFont(), nullptr);
    Drawn();
    ASSERT_EQ(frame.overlay.size(), 1u);
    const OverlayItem& item = frame.overlay[0];
    // Without shrinking, the font would be 40 * 2/3, about 26.7 pixels.
    EXPECT_LT(item.fontSize, 40.0f * 2.0f / 3.0f);
    // Measures at the emitted size: the text has to fit the box, 150 units or 100 pixels wide.
    EXPECT_LE(Text::SharedFont()->Measure(item.text, item.fontSize).x, item.rect.Size().x + 0.01f);

    Text::SetSharedFont(nullptr);  // as when the font file is missing
    // The plain white box shows that the canvas still draws, so the missing text is down to the
    // font alone.
    MakeImage("Box", canvas, {0, 0}, {10, 10});
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"100"}));
    EXPECT_EQ(price->PreferredSize(), glm::vec2(0.0f));
}

TEST_F(EmitTest, ImagesFillFromTheLeftAndSwitchBetweenIconAndColour) {
    Object* canvas = &MakeCanvas()->GetObject();
    Image* bar = MakeImage("Bar", canvas, {0, 0}, {600, 60});
    bar->SetFillAmount(0.5f);
    Drawn();
    ASSERT_EQ(frame.overlay.size(), 1u);
    // The laid-out rect ignores the fill amount, so it serves as the reference for both ways of
    // cutting below.
    const PixelRect full = bar->GetRectTransform()->ScreenRect();
    EXPECT_FLOAT_EQ(frame.overlay[0].rect.max.x, full.min.x + full.Size().x * 0.5f);

    EXPECT_TRUE(bar->SetSprite("SpeakerOff"));
    Drawn();
    ASSERT_EQ(frame.overlay.size(), 1u);
    EXPECT_EQ(frame.overlay[0].kind, OverlayKind::Icon);
    EXPECT_EQ(frame.overlay[0].icon, IconKind::SpeakerOff);
    EXPECT_EQ(frame.overlay[0].rect.max, full.max) << "an icon is cut, not squeezed";
    ASSERT_TRUE(frame.overlay[0].clipped);
    // A colour fill shortens the rect itself, whereas an icon keeps its full rect and is limited
    // by a clip at the same x.
    EXPECT_FLOAT_EQ(frame.overlay[0].clip.max.x, full.min.x + full.Size().x * 0.5f);
    // The clip set for the icon must be taken off again, or it would cut whatever is drawn next.
    EXPECT_EQ(frame.ClipDepth(), 0u);

    ScopedLogCapture log;
    // An unknown name is refused and logged, and the icon set before stays.
    EXPECT_FALSE(bar->SetIcon("Banana"));
    EXPECT_TRUE(log.Contains("Banana"));
    EXPECT_EQ(bar->icon, IconKind::SpeakerOff);
    EXPECT_TRUE(bar->SetSprite(""));
    bar->SetFillAmount(0.0f);
    EXPECT_TRUE(Drawn().empty());
    // Full again, so that the empty result below comes from the alpha and not from the fill.
    bar->SetFillAmount(1.0f);
    bar->color.w = 0.0f;  // an invisible blocker draws nothing but still takes the pointer
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(ui.HitTest(full.Center()), &bar->GetObject());
}

TEST_F(EmitTest, ButtonsGreyTheirSubtreeWhenDisabledAndShrinkWhilePressed) {
    Object* canvas = &MakeCanvas()->GetObject();
    Button* buy = MakeButton("Buy", canvas, {0, 0}, {300, 150});
    buy->TargetImage()->color = palette::UiButton;
    Image* coin = MakeImage("Coin", &buy->GetObject(), {-80, 0}, {60, 60});
    coin->SetIcon(IconKind::Coin);
    coin->color = palette::Yellow;
    // Taken before the press, as the reference for the shrunken and the restored button.
    const PixelRect laidOut = buy->GetObject().GetComponent<RectTransform>()->ScreenRect();

    buy->interactable = false;
    Drawn();
    ASSERT_EQ(frame.overlay.size(), 2u);
    // Equal channels mean grey, and this holds for the coin as well as the button's own image.
    for (const OverlayItem& item : frame.overlay) {
        EXPECT_FLOAT_EQ(item.color.x, item.color.y);
        EXPECT_FLOAT_EQ(item.color.y, item.color.z);
    }
    EXPECT_NE(frame.overlay[1].color, palette::Yellow);

    buy->interactable = true;
    Press(laidOut.Center());
    Drawn();
    const PixelRect drawn = frame.overlay[0].rect;
    EXPECT_NEAR(drawn.Size().x, laidOut.Size().x * buy->pressScale, 1e-3);
    // An unchanged centre shows that the button shrinks around its middle.
    EXPECT_NEAR(drawn.Center().x, laidOut.Center().x, 1e-3);
    // The coin is 60 units wide, 40 pixels before the press scale.
    EXPECT_NEAR(frame.overlay[1].rect.Size().x, 40.0f * buy->pressScale, 1e-3) << "children shrink with it";
    EXPECT_EQ(frame.overlay[1].color, palette::Yellow);
    EXPECT_EQ(ui.ScreenRectOf(buy->GetObject())->min, laidOut.min) << "hit tests keep the laid-out rect";
    Release(laidOut.Center());
    Drawn();
    EXPECT_EQ(frame.overlay[0].rect.min, laidOut.min);
}

TEST_F(EmitTest, TemplatesSetEveryControlByName) {
    // The component types have to be registered before the template names them.
    RegisterUiComponents();
    // Must exist before the template is instantiated, since the messages about bad values come
    // from there.
    ScopedLogCapture log;
    Object* root = InstantiateJson("ui/menu", R"({"name": "Menu", "components": [
            {"type": "Canvas", "scaleMode": "MatchHeight", "sortOrder": 4, "referenceResolution": [1280, 720]}],
        "children": [
            {"name": "Mute", "components": [
                {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                 "anchoredPosition": [-20, -20], "sizeDelta": [90, 90]},
                {"type": "Image", "icon": "SpeakerOn", "color": [1, 1, 1, 1], "raycastTarget": true},
                {"type": "Button", "targetImage": "Mute/Back", "pressScale": 0.9}],
             "children": [{"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Image", "cornerRadius": 45}]}]},
            {"name": "Caption", "components": [{"type": "RectTransform"},
                {"type": "Text", "text": "Hi", "alignment": "Right", "verticalAlignment": "Top", "bestFit": true}]},
            {"name": "Odd", "components": [{"type": "Text", "alignment": "Sideways"}, {"type": "Image", "icon": "Banana"}]}]})");
    ASSERT_NE(root, nullptr);
    const Canvas* canvas = root->GetComponent<Canvas>();
    EXPECT_EQ(canvas->scaleMode, CanvasScaleMode::MatchHeight);
    EXPECT_EQ(canvas->sortOrder, 4);
    // The template's reference resolution equals the screen, so one unit is one pixel in the
    // checks below.
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
    Object* mute = root->FindChild("Mute");
    EXPECT_EQ(mute->GetComponent<Image>()->icon, IconKind::SpeakerOn);
    const Button* button = mute->GetComponent<Button>();
    // The path starts at the template's root, not at the button that holds it.
    EXPECT_EQ(button->TargetImage(), root->FindChild("Mute/Back")->GetComponent<Image>());
    EXPECT_FLOAT_EQ(button->pressScale, 0.9f);
    // The top-right corner sits 20 units in from the canvas corner, at (1260, 700) with y up. The
    // box reaches 90 down to 610, which is pixel row 720 - 610 = 110.
    EXPECT_EQ(ui.ScreenRectOf(*mute)->max, glm::vec2(1260, 110));
    const Text* caption = root->FindChild("Caption")->GetComponent<Text>();
    EXPECT_EQ(caption->alignment, TextAlign::Right);
    EXPECT_EQ(caption->verticalAlignment, VerticalAlign::Top);
    EXPECT_TRUE(caption->bestFit);
    // Bad values are reported by component and field; the rest of the template is still built.
    EXPECT_TRUE(log.Contains("Text.alignment"));
    EXPECT_TRUE(log.Contains("Image.icon"));
    EXPECT_FALSE(root->FindChild("Odd")->GetComponent<Image>()->HasIcon());
}

}  // namespace
}  // namespace gr
