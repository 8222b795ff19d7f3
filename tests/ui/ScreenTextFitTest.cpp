#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager.h"
#include "ui/ScreensFixture.h"

namespace gr {
namespace {

// What the player reads must fit its box, and the victory card's stars, their captions and the best
// score must not cover each other, at every screen shape.
class ScreenTextFitTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        font = Font::LoadDefault(GR_CONTENT_DIR);
        ASSERT_NE(font, nullptr);
        Text::SetSharedFont(font);
    }
    void TearDown() override {
        Text::SetSharedFont(nullptr);
        ScreensFixture::TearDown();
    }

    // A text that shrinks to fit its box stays at least 60 % of its size; one that does not fits.
    void ExpectShownTextsFit(const char* screen) {
        int checked = 0;
        for (Object* root : scene.Roots()) {
            for (Text* text : root->GetComponentsInChildren<Text>()) {
                if (text->text.empty() || !text->GetObject().ActiveInHierarchy()) continue;
                const auto* rect = text->GetObject().GetComponent<RectTransform>();
                ASSERT_NE(rect, nullptr);
                const glm::vec2 box = rect->Rect().Size();
                const std::string what = std::string(screen) + ": " + text->GetObject().Path() + " \"" + text->text + "\"";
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
        RunFrames(1);
        ExpectShownTextsFit("victory");

        const char* const card[] = {"Star1", "Star2", "Star3", "StarLabel1", "StarLabel2", "StarLabel3", "BestStars", "Ribbon"};
        std::vector<std::pair<std::string, PixelRect>> rects;
        for (const char* name : card) {
            const auto r = ui->ScreenRectOf(std::string("Screens/VictoryScreen/Card/") + name);
            ASSERT_TRUE(r) << name;
            rects.emplace_back(name, *r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_TRUE(rects[i].second.Intersect(rects[j].second).Empty()) << rects[i].first << " and " << rects[j].first;
    }
}

}  // namespace
}  // namespace gr
