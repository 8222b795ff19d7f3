/*
 * Checks that a toggle paints its state on an image by color or by sprite, and that it raises
 * onClick for presses but not for changes made from code. Make builds the toggle from JSON with a
 * child that carries FakeImage, then subscribes the fixture, which gathers the raised values in
 * clicks. The tests that look at the image run one frame after Make, so the first painting is done
 * before they act.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "support/GameFixture.h"
#include "ui/Toggle.h"

using namespace gr;

namespace {

// Records what the toggle asked of its image.
class FakeImage : public Component, public Toggle::TargetImage {
public:
    void SetSprite(const std::string& s) override { sprite = s; ++sets; }
    void SetColor(const Color& c) override { color = c; ++sets; }
    std::string sprite;
    // All zero means that no color was set; it differs from both kOn and kOff.
    Color color{0.0f};
    // Counts both setters together, so a value of 1 proves that the mode not chosen stayed silent.
    int sets = 0;
};

// These two repeat colorOn and colorOff from the JSON in Make and have to change with them.
const Color kOn{0, 1, 0, 1};
const Color kOff{1, 0, 0, 1};

class ToggleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Needed before any Make, because the JSON names this component by its type string.
        ComponentRegistry::Register<FakeImage>("FakeImage");
    }

    // The transition goes into the JSON as it stands, so a caller passes either a quoted name with
    // its quotes or a bare number. Doubled braces are literal braces to fmt. The image member
    // refers to the latest toggle only.
    Toggle* Make(const std::string& transition, bool isOn) {
        Object* o = InstantiateJson("test/toggle", fmt::format(R"({{"name": "Switch",
            "components": [{{"type": "Toggle", "transition": {}, "isOn": {},
                "spriteOn": "on", "spriteOff": "off", "colorOn": [0, 1, 0, 1], "colorOff": [1, 0, 0, 1],
                "targetImage": "Image"}}],
            "children": [{{"name": "Image", "components": [{{"type": "FakeImage"}}]}}]}})",
                                                              transition, isOn ? "true" : "false"));
        image = o->FindChild("Image")->GetComponent<FakeImage>();
        Toggle* t = o->GetComponent<Toggle>();
        t->onClick.Subscribe([this](bool on) { clicks.push_back(on); });
        return t;
    }

    FakeImage* image = nullptr;
    std::vector<bool> clicks;
};

TEST_F(ToggleTest, StartShowsTheStateInTheChosenMode) {
    struct Case {
        const char* transition;
        bool isOn;
        const char* sprite;
        Color color;
    };
    // The modes can be given by name or by number: 0 acts as ColorSwap, 1 as SpriteSwap. The
    // setting not in use must keep its initial value.
    const Case cases[] = {
        {R"("ColorSwap")", true, "", kOn},   {R"("ColorSwap")", false, "", kOff},
        {"0", true, "", kOn},                {R"("SpriteSwap")", true, "on", Color(0.0f)},
        {"1", false, "off", Color(0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transition << (c.isOn ? " on" : " off"));
        Toggle* t = Make(c.transition, c.isOn);
        RunFrames(1);
        EXPECT_EQ(t->IsOn(), c.isOn);
        EXPECT_EQ(image->sprite, c.sprite);
        EXPECT_EQ(image->color, c.color);
        EXPECT_EQ(image->sets, 1);
        EXPECT_TRUE(clicks.empty());
        clicks.clear();
    }
}

TEST_F(ToggleTest, TwoClicksRaiseFalseThenTrueAndRestoreTheLook) {
    Toggle* t = Make(R"("SpriteSwap")", true);
    RunFrames(1);
    t->OnPointerClick();
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(image->sprite, "off");
    // The second click uses the other entry point; both have to flip the state and raise the
    // event.
    t->OnClick();
    EXPECT_EQ(clicks, (std::vector<bool>{false, true}));
    EXPECT_TRUE(t->IsOn());
    EXPECT_EQ(image->sprite, "on");
}

TEST_F(ToggleTest, ListenersSeeTheNewLookAlready) {
    Toggle* t = Make(R"("ColorSwap")", false);
    RunFrames(1);
    Color seen{0.0f};
    // The toggle starts off, so seeing kOn inside the listener proves that the image is repainted
    // before the event is raised.
    t->onClick.Subscribe([&](bool) { seen = image->color; });
    t->OnClick();
    EXPECT_EQ(seen, kOn);
}

TEST_F(ToggleTest, SettingTheStateFromCodeRaisesNothing) {
    Toggle* t = Make(R"("ColorSwap")", true);
    RunFrames(1);
    t->ToggleOff();
    EXPECT_FALSE(t->IsOn());
    EXPECT_EQ(image->color, kOff);
    t->ToggleOn();
    // Repeating the current state is allowed and is just as silent.
    t->ToggleOn();
    EXPECT_EQ(image->color, kOn);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ToggleTest, ANewToggleIsOnAndWorksWithoutAnImage) {
    Toggle* bare = MakeComponent<Toggle>("Bare");
    EXPECT_TRUE(bare->IsOn());
    RunFrames(1);
    bare->OnClick();
    EXPECT_FALSE(bare->IsOn());
}

TEST_F(ToggleTest, AnUnknownModeIsRejectedWhenRead) {
    // Has to exist before Make, since the value is rejected while the JSON is read. The mode then
    // falls back to ColorSwap.
    ScopedLogCapture log;
    Toggle* t = Make("7", true);
    EXPECT_EQ(t->transition, Toggle::Mode::ColorSwap);
    EXPECT_TRUE(log.Contains("bad value for Toggle.transition"));
}

}  // namespace
