#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/CameraComponent.h"
#include "engine/ui/Canvas.h"
#include "support/GameFixture.h"
#include "ui/BuildViewFit.h"

namespace gr {
namespace {

TEST(BuildViewFitRectTest, PicksTheFreeRectangleThatDrawsTheContentBiggest) {
    const glm::vec2 screen{1000.0f, 500.0f};
    struct Case {
        const char* what;
        std::vector<PixelRect> obstacles;
        float aspect;
        PixelRect expected;
    };
    const Case cases[] = {
        {"nothing in the way", {}, 2.0f, {{0, 0}, {1000, 500}}},
        {"a column on the left", {{{0, 100}, {100, 400}}}, 2.0f, {{100, 0}, {1000, 500}}},
        {"a bar on top and a button bottom right",
         {{{400, 0}, {600, 50}}, {{800, 400}, {1000, 500}}},
         2.0f,
         {{0, 50}, {800, 500}}},  // narrower but taller beats the full width above the button
        // Tall content would rather lose the width than the height.
        {"tall content beside a wide bar", {{{0, 0}, {700, 100}}}, 0.5f, {{700, 0}, {1000, 500}}},
        {"obstacles off screen are clipped", {{{-50, -50}, {10, 600}}}, 2.0f, {{10, 0}, {1000, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect r = BuildViewFit::FreeRect(screen, c.obstacles, c.aspect);
        EXPECT_EQ(r.min, c.expected.min);
        EXPECT_EQ(r.max, c.expected.max);
    }
}

class BuildViewFitSceneTest : public GameFixture {};

// At every screen shape the build grid's backdrop stays clear of the shop, START, the level and
// the coins, and is centred in the room they leave; on a tall phone with a notch on either side
// the grid and every control stay out of the strip the notch may hide.
TEST_F(BuildViewFitSceneTest, TheGridNeverRunsUnderTheScreensAtAnySize) {
    struct Case {
        glm::ivec2 size;
        glm::vec4 safeArea;  // left, top, right, bottom
    };
    const Case cases[] = {{{1280, 720}, {}},          {{1920, 1080}, {}},         {{2340, 1080}, {}},
                          {{2400, 1080}, {}},         {{1024, 768}, {}},          {{2048, 1536}, {}},
                          {{2340, 1080}, {96, 0, 0, 0}}, {{2400, 1080}, {0, 0, 110, 0}}, {{2400, 1080}, {110, 0, 110, 40}},
                          {{1280, 720}, {0, 0, 300, 0}}};  // wider than the room right of the grid
    for (const Case& c : cases) {
        const glm::ivec2 size = c.size;
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y << " safe " << c.safeArea.x << "," << c.safeArea.y
                                        << "," << c.safeArea.z << "," << c.safeArea.w);
        renderer.SetSurfaceSize(size);
        ui->SetScreenSize(glm::vec2(size));
        // The phone tells its safe area at start-up; the tutorial then moves START into its panel.
        ui->SetSafeArea(c.safeArea);
        ASSERT_TRUE(LoadGameScene());
        RunFrames(2);
        const PixelRect safe{{c.safeArea.x, c.safeArea.y}, glm::vec2(size) - glm::vec2(c.safeArea.z, c.safeArea.w)};
        Object* cameraObject = scene.Find("/MainCamera");
        ASSERT_NE(cameraObject, nullptr);
        auto* fit = cameraObject->GetComponent<BuildViewFit>();
        auto* camera = cameraObject->GetComponent<CameraComponent>();
        ASSERT_TRUE(fit && camera);
        const glm::vec3 a = camera->WorldToScreenPoint({fit->worldMin, 0.0f});
        const glm::vec3 b = camera->WorldToScreenPoint({fit->worldMax, 0.0f});
        const PixelRect grid{glm::min(glm::vec2(a), glm::vec2(b)), glm::max(glm::vec2(a), glm::vec2(b))};
        EXPECT_GE(grid.min.x, safe.min.x - 0.5f);
        EXPECT_GE(grid.min.y, safe.min.y - 0.5f);
        EXPECT_LE(grid.max.x, safe.max.x + 0.5f);
        EXPECT_LE(grid.max.y, safe.max.y + 0.5f);
        // Bigger than a third of the screen's height: the grid stays the screen's main subject.
        EXPECT_GT(grid.Size().y, float(size.y) / 3.0f);
        int checked = 0;
        std::vector<PixelRect> padded;
        std::vector<Ref<Object>> elements = fit->keepClear;
        elements.insert(elements.end(), fit->keepClearHidden.begin(), fit->keepClearHidden.end());
        for (const Ref<Object>& element : elements) {
            const bool hidden = std::find(fit->keepClearHidden.begin(), fit->keepClearHidden.end(), element) !=
                                fit->keepClearHidden.end();
            if (!element || (!hidden && !element->ActiveInHierarchy())) continue;
            const auto rect = ui->ScreenRectOf(*element);
            ASSERT_TRUE(rect);
            const PixelRect overlap = rect->Intersect(grid);
            EXPECT_TRUE(overlap.Empty()) << element->Path();
            EXPECT_GE(rect->min.x, safe.min.x - 0.5f) << element->Path();
            EXPECT_GE(rect->min.y, safe.min.y - 0.5f) << element->Path();
            EXPECT_LE(rect->max.x, safe.max.x + 0.5f) << element->Path();
            EXPECT_LE(rect->max.y, safe.max.y + 0.5f) << element->Path();
            const Canvas* canvas = Canvas::RootOf(*element);
            const float pad = fit->margin * (canvas ? canvas->ScaleFactor() : 1.0f);
            padded.push_back({rect->min - glm::vec2(pad), rect->max + glm::vec2(pad)});
            ++checked;
        }
        EXPECT_GE(checked, 8);  // shop items, START, level, coins, sound, the part description at least
        // The grid is as big as the room left for it allows: it spans that room on one axis
        // (a camera that widens narrow views must not shrink it).
        const glm::vec2 screen(size);
        padded.push_back({{0.0f, 0.0f}, {safe.min.x, screen.y}});
        padded.push_back({{0.0f, 0.0f}, {screen.x, safe.min.y}});
        padded.push_back({{safe.max.x, 0.0f}, screen});
        padded.push_back({{0.0f, safe.max.y}, screen});
        const glm::vec2 world = fit->worldMax - fit->worldMin;
        const glm::vec2 room = BuildViewFit::FreeRect(glm::vec2(size), padded, world.x / world.y).Size();
        EXPECT_NEAR(std::min(room.x / grid.Size().x, room.y / grid.Size().y), 1.0f, 0.01f);
    }
}

}  // namespace
}  // namespace gr
