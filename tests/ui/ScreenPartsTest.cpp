/*
 * Checks three parts around the screens: an image that follows a toggle, the overlay shown during
 * a rewarded video, and the automation commands that read and click the screens. Each test loads
 * the game scene through the fixture and runs a frame after a change before reading the result.
 * The video test relies on the fixture's quick timings, a one-second video that can be skipped
 * after half a second.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/lib/ScreenAutomation.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "ui/ScreensFixture.h"
#include "ui/ToggleImage.h"
#include "ui/VideoOverlay.h"

using namespace gr;

namespace {

using ScreenPartsTest = ScreensFixture;

TEST_F(ScreenPartsTest, AToggleShowsItsStateOnAnEngineImage) {
    struct Case {
        const char* transition;
        bool on;
        std::optional<IconKind> icon;
        Color color;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // A sprite swap must leave the colour white, and a colour swap must leave the icon unset, so
    // each row also checks the property its transition doesn't drive.
    const Case cases[] = {
        {"SpriteSwap", true, IconKind::SpeakerOn, Color(1.0f)},
        {"SpriteSwap", false, IconKind::SpeakerOff, Color(1.0f)},
        {"ColorSwap", true, std::nullopt, green},
        {"ColorSwap", false, std::nullopt, red},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.transition, c.on));
        // fmt prints a bool as true or false, which is valid JSON as it stands. The target "." is
        // the object itself, whose own Image is read below.
        Object* o = InstantiateJson("test/switch", fmt::format(R"({{"name":"Switch","components":[
            {{"type":"Toggle","transition":"{}","isOn":{},"spriteOn":"SpeakerOn","spriteOff":"SpeakerOff",
              "colorOn":[0,1,0,1],"colorOff":[1,0,0,1],"targetImage":"."}},
            {{"type":"Image"}},{{"type":"ToggleImage"}}]}})",
                                                               c.transition, c.on));
        RunFrames(1);
        const Image* image = o->GetComponent<Image>();
        EXPECT_EQ(image->icon, c.icon);
        EXPECT_EQ(image->color, c.color);
    }
}

TEST_F(ScreenPartsTest, TheVideoOverlayCountsDownAndOffersTheSkipOnlyWhenAllowed) {
    Load();
    auto* overlay = scene.Find("UI/AdOverlay")->GetComponent<VideoOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->panel->ActiveSelf());
    // The service needs 0.1 s to start and 0.2 s to load a video, so showing one straight after
    // Load would be too early.
    ASSERT_TRUE(WaitForVideoReady());
    mediation.ShowRewardedVideo();
    RunFrames(1);
    EXPECT_TRUE(overlay->panel->ActiveSelf());
    // Both countdowns round up: after one frame a little under 1 s of video and under 0.5 s until
    // the skip remain, and both read 1.
    EXPECT_EQ(overlay->countdownText->text, "Reward in 1");
    EXPECT_EQ(overlay->skipText->text, "Skip in 1");
    EXPECT_FALSE(overlay->skipButton->interactable);
    EXPECT_TRUE(ui->IsOverUi(glm::vec2(960, 540))) << "nothing below the video can be pressed";
    {
        ScopedLogCapture quiet;
        // The click by name must respect the disabled button; otherwise the video would end here
        // and the wait below would fail.
        EXPECT_FALSE(Click("SkipButton"));
    }

    ASSERT_TRUE(RunUntil([&] { return mediation.CanSkip(); }));
    RunFrames(1);
    EXPECT_TRUE(overlay->skipButton->interactable);
    EXPECT_EQ(overlay->skipText->text, "Skip (no reward)");
    // Skipping opens halfway through the video, so the bar stands near 0.5 by now.
    EXPECT_GT(overlay->progressFill->fillAmount, 0.4f);
    ASSERT_TRUE(Click("SkipButton"));
    RunFrames(1);
    EXPECT_FALSE(mediation.IsShowing());
    EXPECT_FALSE(overlay->panel->ActiveSelf());
}

TEST_F(ScreenPartsTest, AutomationSeesTheScreensAndClicksByName) {
    Load();
    const auto commands = ScreenAutomationCommands(scene);
    // This reference points into `commands`, which therefore has to stay alive as a named local.
    const auto& click = commands.at("click");
    Json j = DescribeScreens(scene);
    EXPECT_EQ(j["shown"], "build");
    EXPECT_EQ(j["startInteractable"], true);
    EXPECT_EQ(j["labels"]["coins"], "100");
    EXPECT_EQ(j["labels"]["level"], "LEVEL 1");

    EXPECT_EQ(click(Json{{"cmd", "click"}, {"name", "StartButton"}})["ok"], true);
    // The switch to the drive screen is read only after a frame has run.
    RunFrames(1);
    j = DescribeScreens(scene);
    EXPECT_EQ(j["shown"], "drive");
    EXPECT_EQ(j["labels"]["driveLevel"], "LEVEL 1");
    ScopedLogCapture quiet;
    EXPECT_EQ(click(Json{{"cmd", "click"}, {"name", "StartButton"}})["ok"], false) << "hidden now";
    // A command without a name must answer with a failure instead of throwing.
    EXPECT_EQ(click(Json{{"cmd", "click"}})["ok"], false);
}

}  // namespace
