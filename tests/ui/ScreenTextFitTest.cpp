/*
 * Measures the game's texts and boxes at several screen sizes and fails when a text outgrows its
 * box or boxes that must stay apart overlap. The fixture gives Text a real font, since widths mean
 * nothing without one, and a shared helper walks the scene and checks the texts visible at that
 * moment. The tests load the scene, set the size, run frames so that the layout follows, and then
 * bring up one state after another to measure: build, drive and victory in one test, the
 * description of each part in the other.
 */
#include <gtest/gtest.h>

#include "build/PartInfo.h"
#include "build/PartManager.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "ui/BuildViewFit.h"
#include "ui/ScreensFixture.h"

namespace gr {
namespace {

// What the player reads must fit its box, and the victory card's stars, their captions and the best
// score must not cover each other, at every screen shape.
class ScreenTextFitTest : public ScreensFixture {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, so it has to cope with
    // a font that was not loaded.
    void SetUp() override {
        ScreensFixture::SetUp();
        font = Font::LoadDefault(GR_CONTENT_DIR);
        ASSERT_NE(font, nullptr);
        Text::SetSharedFont(font);
    }
    void TearDown() override {
        // The shared font belongs to the Text class and not to one test, so it is cleared to keep
        // it from reaching tests that run later.
        Text::SetSharedFont(nullptr);
        ScreensFixture::TearDown();
    }

    // A text that shrinks to fit its box stays at least 60 % of its size; one that does not fits.
    void ExpectShownTextsFit(const char* screen) {
        // Counts the texts really measured, so that a screen with nothing visible fails at the end
        // instead of passing without a check.
        int checked = 0;
        for (Object* root : scene.Roots()) {
            for (Text* text : root->GetComponentsInChildren<Text>()) {
                // Empty labels cannot overflow, and hidden ones belong to screens the player does
                // not see now.
                if (text->text.empty() || !text->GetObject().ActiveInHierarchy()) continue;
                const auto* rect = text->GetObject().GetComponent<RectTransform>();
                ASSERT_NE(rect, nullptr);
                const glm::vec2 box = rect->Rect().Size();
                const std::string what = std::string(screen) + ": " + text->GetObject().Path() + " \"" + text->text + "\"";
                // A shrinking text of size 40 must still get at least 24. For a fixed text the
                // width alone is compared, with one unit of slack for rounding.
                if (text->bestFit) EXPECT_GE(text->FittedFontSize(box), 0.6f * text->fontSize) << what;
                else EXPECT_LE(text->PreferredSize().x, box.x + 1.0f) << what;
                ++checked;
            }
        }
        EXPECT_GT(checked, 2) << screen;
    }

    std::shared_ptr<Font> font;
};

TEST_F(ScreenTextFitTest, EveryScreenFitsItsTextsAndTheVictoryCardOverlapsNothing) {
    const glm::ivec2 sizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        // Loads anew for each size, because the previous pass ended on the victory screen.
        Load();
        ui->SetScreenSize(glm::vec2(size));
        renderer.SetSurfaceSize(size);
        RunFrames(1);
        ExpectShownTextsFit("build");
        ASSERT_TRUE(Click("StartButton"));
        RunFrames(2);
        ExpectShownTextsFit("drive");
        store.SetInt("Coins", 123456);  // wide numbers
        GameManager::Instance->Victory();
        ASSERT_TRUE(RunUntil([&] { return Won()->IsShown(); }));
        // The card's labels are filled in a frame after the screen is shown, so measuring at once
        // could read old texts.
        RunFrames(1);
        ExpectShownTextsFit("victory");

        const char* const card[] = {"Star1", "Star2", "Star3", "StarLabel1", "StarLabel2", "StarLabel3", "BestStars", "Ribbon"};
        std::vector<std::pair<std::string, PixelRect>> rects;
        for (const char* name : card) {
            const auto r = ui->ScreenRectOf(std::string("Screens/VictoryScreen/Card/") + name);
            ASSERT_TRUE(r) << name;
            rects.emplace_back(name, *r);
        }
        // Starting j at i + 1 compares each pair once and no box with itself: 8 boxes give 28
        // pairs.
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_TRUE(rects[i].second.Intersect(rects[j].second).Empty()) << rects[i].first << " and " << rects[j].first;
    }
}

// Every part's description reads in full at every screen shape, and its panel covers neither the
// grid nor the controls around it.
TEST_F(ScreenTextFitTest, EveryPartDescriptionFitsAndStaysClearOfTheGrid) {
    const glm::ivec2 sizes[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {2400, 1080}, {1024, 768}, {2048, 1536}};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        Load();
        ui->SetScreenSize(glm::vec2(size));
        renderer.SetSurfaceSize(size);
        // The size changes after the load, so frames have to pass before the grid's place can be
        // read from the camera.
        RunFrames(2);
        PartInfo* info = PartInfo::Instance.Get();
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->hint.Get(), nullptr);
        const auto* fit = scene.Find("/MainCamera")->GetComponent<BuildViewFit>();
        const auto* camera = scene.Find("/MainCamera")->GetComponent<CameraComponent>();
        const glm::vec3 a = camera->WorldToScreenPoint({fit->worldMin, 0.0f});
        const glm::vec3 b = camera->WorldToScreenPoint({fit->worldMax, 0.0f});
        // World and screen axes may run in opposite directions, so the corners are sorted per
        // axis. Otherwise the rectangle could come out inverted and count as empty, and the
        // overlap checks would pass for nothing.
        const PixelRect grid{glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
        // Guards the loop below, which would pass without a check on a short or empty part list.
        ASSERT_GE(PartManager::Instance->parts.size(), 12u);
        for (const PartManager::Entry& part : PartManager::Instance->parts) {
            SCOPED_TRACE(testing::Message() << "part " << part.partId << " level " << part.partLvl);
            ASSERT_TRUE(info->Describe(part.partId, part.partLvl));
            RunFrames(1);
            ASSERT_TRUE(info->IsShown());
            EXPECT_FALSE(info->hint->ActiveInHierarchy());
            ExpectShownTextsFit("part info");
            const auto panel = ui->ScreenRectOf(*info->panel);
            ASSERT_TRUE(panel);
            EXPECT_TRUE(panel->Intersect(grid).Empty());
            for (const Ref<Object>& element : fit->keepClear) {
                // An inactive control takes no room on the screen, so the panel may lie where it
                // would be.
                if (!element || !element->ActiveInHierarchy()) continue;
                const auto rect = ui->ScreenRectOf(*element);
                ASSERT_TRUE(rect);
                EXPECT_TRUE(panel->Intersect(*rect).Empty()) << element->Path();
            }
        }
        info->Hide();
        // Hint and description take turns: describing a part hides the hint, and hiding the panel
        // brings it back.
        EXPECT_TRUE(info->hint->ActiveInHierarchy());
    }
}

}  // namespace
}  // namespace gr
