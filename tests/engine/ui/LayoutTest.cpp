/*
 * Checks how rects, canvases and world points turn into screen pixels. Layout works in canvas
 * units with y up, while screen rects are in pixels with y down, so most expected values pass
 * through a scale and a flip. The tests change anchors, parents, insets, scale or screen size and
 * read the rect again without running a frame, so the results have to follow the current fields.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace gr {
namespace {

using LayoutTest = UiFixture;

// The tolerance of 0.01 pixel leaves room for thirds written to three decimals; the label tells
// which case failed.
void ExpectRect(const PixelRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    constexpr float kTol = 0.01f;
    EXPECT_NEAR(r.min.x, min.x, kTol) << what;
    EXPECT_NEAR(r.min.y, min.y, kTol) << what;
    EXPECT_NEAR(r.max.x, max.x, kTol) << what;
    EXPECT_NEAR(r.max.y, max.y, kTol) << what;
}

// Expected pixels worked by hand: canvas units times 2/3, y flipped about 720.
TEST_F(LayoutTest, RectsFollowAnchorsPivotAndSizeOnAScaledCanvas) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, position, sizeDelta, pivot;
        glm::vec2 min, max;  // screen pixels, y down
    };
    // The bottom-left row, for example, covers canvas x 30 to 230 and y 60 to 160. Times 2/3 that
    // is x 20 to 153.333, and flipped about 720 it is y 613.333 to 680.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150}, {0.5f, 0.5f}, {540, 310}, {740, 410}},
        {"bottom-left corner", {0, 0}, {0, 0}, {30, 60}, {200, 100}, {0, 0}, {20, 613.333f}, {153.333f, 680}},
        {"top-right corner, moved inwards", {1, 1}, {1, 1}, {-30, -30}, {120, 120}, {1, 1}, {1180, 20}, {1260, 100}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0, 0}, {-100, -40}, {0.5f, 0.5f}, {33.333f, 13.333f}, {1246.667f, 706.667f}},
        {"top bar", {0, 1}, {1, 1}, {0, 0}, {0, 120}, {0.5f, 1}, {0, 0}, {1280, 80}},
        {"middle half, pivot at its corner", {0.25f, 0.25f}, {0.75f, 0.75f}, {10, 0}, {0, 0}, {0, 0}, {326.667f, 180}, {966.667f, 540}},
        {"pivot off-centre on a point anchor", {0.5f, 0}, {0.5f, 0}, {0, 90}, {400, 60}, {0.25f, 0}, {573.333f, 620}, {840, 660}},
    };
    Object* canvas = &MakeCanvas()->GetObject();
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(c.name, canvas, c.position, c.sizeDelta, c.anchorMin, c.pivot);
        // MakeRect takes a single anchor, so the second one is set afterwards to allow stretched
        // rects.
        rt->anchorMax = c.anchorMax;
        ExpectRect(rt->ScreenRect(), c.min, c.max, c.name);
    }
}

// A notch-safe margin moves everything laid out against an edge inwards by that many pixels
// (left 96, top 12, right 40, bottom 0 on a 1280 x 720 screen: 2/3 pixel per canvas unit), a
// full-screen element still reaches every edge, and the pointer meets what is drawn.
TEST_F(LayoutTest, SafeAreaInsetsMoveTheLayoutInAndFullScreenElementsIgnoreThem) {
    // The insets come in the order left, top, right, bottom.
    ui.SetSafeArea({96.0f, 12.0f, 40.0f, -5.0f});  // a negative inset counts as none
    EXPECT_EQ(ui.SafeArea(), glm::vec4(96.0f, 12.0f, 40.0f, 0.0f));
    Object* canvas = &MakeCanvas()->GetObject();
    // 150 units stay 100 pixels: the insets move the layout but leave the canvas scale as the
    // whole screen gives it.
    RectTransform* bottomLeft = MakeRect("BottomLeft", canvas, {0, 0}, {150, 150}, {0, 0}, {0, 0});
    RectTransform* topRight = MakeRect("TopRight", canvas, {0, 0}, {150, 150}, {1, 1}, {1, 1});
    RectTransform* screen = MakeRect("Screen", canvas, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    screen->anchorMax = glm::vec2(1.0f);
    RectTransform* dim = MakeRect("Dim", &screen->GetObject(), {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    dim->anchorMax = glm::vec2(1.0f);
    // Its parent is already inset, so the flag has to bypass the parent's rect and not just the
    // margin.
    dim->fullScreen = true;
    ExpectRect(bottomLeft->ScreenRect(), {96, 620}, {196, 720}, "bottom left");
    ExpectRect(topRight->ScreenRect(), {1140, 12}, {1240, 112}, "top right");
    ExpectRect(screen->ScreenRect(), {96, 12}, {1240, 720}, "a screen stretched over the canvas");
    ExpectRect(dim->ScreenRect(), {0, 0}, {1280, 720}, "a full-screen dim inside it");

    // A bare rect takes no hits; the image gives the pointer something to meet.
    bottomLeft->GetObject().AddComponent<Image>();
    EXPECT_EQ(ui.HitTest({120, 700}), &bottomLeft->GetObject());
    EXPECT_EQ(ui.HitTest({60, 700}), nullptr) << "the strip under the notch is not the button";

    ui.SetSafeArea({4000.0f, 0.0f, 4000.0f, 0.0f});  // wider than the screen: an empty layout, no negative sizes
    const PixelRect squeezed = screen->ScreenRect();
    // The two side insets add up to 8000 on a 1280-pixel screen, so a plain subtraction would give
    // a negative width.
    EXPECT_GE(squeezed.Size().x, 0.0f);
    ExpectRect(dim->ScreenRect(), {0, 0}, {1280, 720}, "the dim with absurd insets");
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentAndFollowItsScaleAboutThePivot) {
    Object* canvas = &MakeCanvas()->GetObject();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {600, 400});
    // Bottom-right corner of the panel (canvas 660..1260 x 340..740), 10 units in.
    RectTransform* badge = MakeRect("Badge", &panel->GetObject(), {-10, 10}, {100, 50}, {1, 0}, {1, 0});
    ExpectRect(badge->ScreenRect(), {766.667f, 453.333f}, {833.333f, 486.667f}, "in the panel");

    // A grouping object without a RectTransform passes its parent's rect through.
    Object* group = scene.CreateObject("Group", &panel->GetObject());
    badge->GetObject().GetTransform().SetParent(&group->GetTransform(), false);
    ExpectRect(badge->ScreenRect(), {766.667f, 453.333f}, {833.333f, 486.667f}, "through a group");

    // Scaling works about the panel's centre at (960, 540). The badge's pivot at (1250, 350) moves
    // half-way towards it, to (1105, 445), and its size halves to 50 x 25 units.
    panel->GetTransform().localScale = glm::vec3(0.5f, 0.5f, 1.0f);
    ExpectRect(panel->ScreenRect(), {540, 293.333f}, {740, 426.667f}, "scaled panel");
    ExpectRect(badge->ScreenRect(), {703.333f, 406.667f}, {736.667f, 423.333f}, "badge of the scaled panel");

    panel->anchoredPosition = {300, 0};  // a moved parent moves the child at once
    // 300 units are 200 pixels; the panel's own scale doesn't shrink its own move.
    EXPECT_NEAR(badge->ScreenRect().min.x, 703.333f + 200.0f, 0.01f);

    // With no canvas above it there is nothing to lay out against: the rect is empty and the
    // lookup gives no value.
    RectTransform* loose = scene.CreateObject("Loose")->AddComponent<RectTransform>();
    EXPECT_TRUE(loose->ScreenRect().Empty());
    EXPECT_FALSE(ui.ScreenRectOf(loose->GetObject()).has_value());
}

TEST_F(LayoutTest, StretchInsetsAndCanvasPositionPlaceThePivot) {
    Object* canvas = &MakeCanvas()->GetObject();
    RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0.2f, 0.7f});
    // The first pair is the left and bottom margin, the second the right and top: 1920 - 300 =
    // 1620 and 1080 - 150 = 930. The uneven pivot must not shift these edges.
    panel->Stretch({100, 50}, {300, 150});
    const CanvasRect r = panel->Rect();
    EXPECT_NEAR(r.min.x, 100, 1e-3);
    EXPECT_NEAR(r.min.y, 50, 1e-3);
    EXPECT_NEAR(r.max.x, 1620, 1e-3);
    EXPECT_NEAR(r.max.y, 930, 1e-3);

    // A hint placed at a canvas point lands there even under a moved, scaled parent.
    panel->GetTransform().localScale = glm::vec3(2.0f, 0.5f, 1.0f);
    RectTransform* hint = MakeRect("Hint", &panel->GetObject(), {0, 0}, {80, 80}, {1, 0}, {0.5f, 0});
    // The point has to be taken back through the parent's scale about its pivot at (404, 666).
    // Here (1500, 200) becomes (952, -266) in the unscaled panel, so the offset from its
    // bottom-right corner is (-668, -316).
    hint->SetCanvasPosition({1500, 200});
    EXPECT_NEAR(hint->CanvasPosition().x, 1500, 1e-3);
    EXPECT_NEAR(hint->CanvasPosition().y, 200, 1e-3);
}

TEST_F(LayoutTest, ScaleModesFitTheReferenceAreaToTheWindow) {
    struct Case {
        glm::vec2 screen;
        CanvasScaleMode mode;
        float scale;
        glm::vec2 size;
    };
    // Fit takes the smaller of the two ratios. For 1280 x 1024 these are 0.667 and 0.948, so the
    // width decides and the height becomes 1024 / 0.667 = 1536 units.
    const Case cases[] = {
        {{1280, 720}, CanvasScaleMode::Fit, 2.0f / 3.0f, {1920, 1080}},
        {{1280, 1024}, CanvasScaleMode::Fit, 2.0f / 3.0f, {1920, 1536}},  // taller: more room above
        {{2560, 1080}, CanvasScaleMode::Fit, 1.0f, {2560, 1080}},  // wider: more room at the sides
        {{1280, 1024}, CanvasScaleMode::MatchHeight, 1024.0f / 1080.0f, {1350, 1080}},
        {{2560, 1080}, CanvasScaleMode::MatchWidth, 4.0f / 3.0f, {1920, 810}},
    };
    Canvas* canvas = MakeCanvas();
    RectTransform* corner = MakeRect("Corner", &canvas->GetObject(), {0, 0}, {100, 100}, {1, 1}, {1, 1});
    for (const Case& c : cases) {
        ui.SetScreenSize(c.screen);
        canvas->scaleMode = c.mode;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f);
        EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f);
        // A corner-anchored element hugs the window's corner whatever the shape.
        const PixelRect r = corner->ScreenRect();
        EXPECT_NEAR(r.max.x, c.screen.x, 0.01f);
        EXPECT_NEAR(r.min.y, 0.0f, 0.01f);
        EXPECT_NEAR(r.Size().x, 100 * c.scale, 0.01f);
    }
    canvas->SetScreenSize({0, 0});  // a minimised window keeps finite numbers
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.0f);
    // Dividing the screen by a zero scale has no usable result, so the reference size stands in.
    EXPECT_EQ(canvas->Size(), canvas->referenceResolution);
}

TEST_F(LayoutTest, WorldPointsMapOntoTheCanvasWhateverTheCameraViewport) {
    Canvas* canvas = MakeCanvas();
    Camera camera;
    camera.position = {0, 0, -10};
    // Both viewports have the same shape but different pixel counts, so the canvas coordinates
    // must agree.
    for (glm::ivec2 viewport : {glm::ivec2(1280, 720), glm::ivec2(640, 360)}) {
        camera.SetViewportSize(viewport);
        const glm::vec3 centre = canvas->WorldToCanvas(camera, {0, 0, 0});
        EXPECT_NEAR(centre.x, 960, 1e-2);
        EXPECT_NEAR(centre.y, 540, 1e-2);
        // z carries the depth in front of the camera, here from -10 to 0.
        EXPECT_NEAR(centre.z, 10, 1e-4);
        const glm::vec3 upRight = canvas->WorldToCanvas(camera, {2, 1, 0});
        EXPECT_GT(upRight.x, 960);
        EXPECT_GT(upRight.y, 540);  // world up is canvas up
        // The depth from the forward mapping is passed back in, since a canvas point alone fixes
        // only a ray.
        const glm::vec3 back = canvas->CanvasToWorld(camera, glm::vec2(upRight), upRight.z);
        EXPECT_NEAR(back.x, 2, 1e-3);
        EXPECT_NEAR(back.y, 1, 1e-3);
        EXPECT_NEAR(back.z, 0, 1e-3);
    }
    // The point lies 10 behind the camera, and the sign of z is what tells a caller so.
    EXPECT_LT(canvas->WorldToCanvas(camera, {0, 0, -20}).z, 0.0f);  // behind the camera
}

}  // namespace
}  // namespace gr
