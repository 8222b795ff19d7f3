#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL2/SDL.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "DemoScene.h"
#include "WindowFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Png.h"
#include "engine/render/gl/GlRenderer.h"

namespace gr {
namespace {

struct ContextCase {
    GlContextRequest request;
    GlContextKind kind;
    int msaa;  // each case takes one path: the multisampled resolve, or drawing straight in
    const char* name;
    // Straight into the window's framebuffer (with a depth buffer of its own) instead of an
    // off-screen image copied there; pixels are then read before the window presents.
    bool toWindow = false;
    GlThreading threading = GlThreading::Caller;
};

// Mesa's llvmpipe run under qemu-user (the arm64 test target) crashes inside its own generated
// code on any depth-tested draw into a multisampled depth buffer, in a 40-line GL program too.
// That target's emulator sets GRIDRIG_TEST_MAX_MSAA=0; native runs cover the multisampled path.
int CaseSamples(int wanted) {
    const char* cap = std::getenv("GRIDRIG_TEST_MAX_MSAA");
    return cap != nullptr ? std::min(wanted, std::atoi(cap)) : wanted;
}

class GlRendererTest : public testing::TestWithParam<ContextCase> {
protected:
    void SetUp() override {
        const bool toWindow = GetParam().toWindow;
        window_ = MakeOffscreenWindow(GetParam().request, 1280, 720, toWindow ? 24 : 0);
        if (window_ == nullptr) GTEST_SKIP() << "no " << GetParam().name << " context on this machine";
        ASSERT_EQ(window_->ContextKind(), GetParam().kind);
        sdlWindow_ = SDL_GL_GetCurrentWindow();
        renderer_ = GlRenderer::Create(*window_, CaseSamples(GetParam().msaa), toWindow, GetParam().threading);
        ASSERT_NE(renderer_, nullptr);
        ASSERT_EQ(renderer_->HasOwnThread(), GetParam().threading == GlThreading::OwnThread);
        ASSERT_EQ(renderer_->MsaaSamples(), CaseSamples(GetParam().msaa));
        ASSERT_EQ(renderer_->DrawsToWindow(), toWindow);
        renderer_->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
    }
    void TearDown() override {
        renderer_.reset();
        window_.reset();
    }

    std::unique_ptr<SdlWindow> window_;
    SDL_Window* sdlWindow_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    Input input_;
};

float Luma(const glm::vec4& c) { return 0.299f * c.x + 0.587f * c.y + 0.114f * c.z; }

void ExpectColorNear(const glm::vec4& actual, const glm::vec4& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_P(GlRendererTest, DemoFrameDrawsWhereTheCameraSaysAndWritesAPng) {
    glm::ivec2 size = renderer_->SurfaceSize();
    ASSERT_EQ(size, window_->DrawableSize());
    DemoScene scene(*renderer_);
    FrameDesc frame = scene.Build(size);
    {
        ScopedLogCapture capture;
        renderer_->Draw(frame);
        EXPECT_TRUE(capture.Sink().Lines().empty()) << capture.Sink().Lines().front();
    }
    // Off screen the picture outlives the swap; in the window it is read before it.
    if (!GetParam().toWindow) renderer_->Present();
    // One instanced call per mesh kind in view; the flag stands off the right edge.
    EXPECT_EQ(renderer_->LastFrameStats().meshDrawCalls, 8);
    EXPECT_EQ(renderer_->LastFrameStats().meshesCulled, 1u);

    std::string path = testing::TempDir() + "gridrig_demo_" + GetParam().name + ".png";
    ASSERT_TRUE(renderer_->Screenshot(path));
    if (GetParam().toWindow) renderer_->Present();
    std::printf("screenshot: %s\n", path.c_str());
    std::optional<PixelImage> image = ReadPng(path);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(glm::ivec2(image->width, image->height), size);

    // Not blank: brightness varies across the frame.
    double sum = 0.0, sumSq = 0.0;
    int n = 0;
    for (int y = 0; y < image->height; y += 4) {
        for (int x = 0; x < image->width; x += 4) {
            double l = Luma(image->At(x, y));
            sum += l;
            sumSq += l * l;
            ++n;
        }
    }
    double mean = sum / n;
    EXPECT_GT(sumSq / n - mean * mean, 0.005);

    // The overlay's plain rect is exactly its colour at its centre.
    glm::vec2 c = scene.progressTrack.Center() + glm::vec2(100, 0);
    ExpectColorNear(image->At(int(c.x), int(c.y)), scene.progressTrackColor, 2.0f / 255.0f);
    // Open sky at the top shows the sky's top colour (give or take the dithering).
    ExpectColorNear(image->At(int(scene.openSkyPixel.x), int(scene.openSkyPixel.y)), frame.sky.top, 3.0f / 255.0f);

    // GL and the camera's own projection agree: the red block is drawn where WorldToScreen puts
    // it, and so is the blue block, to its left (world +x appears on the right).
    glm::vec3 red = frame.camera.WorldToScreen(scene.redBlockCentre - glm::vec3(0, 0, 0.48f));
    glm::vec3 blue = frame.camera.WorldToScreen(scene.blueBlockCentre - glm::vec3(0, 0, 0.48f));
    EXPECT_GT(red.x, blue.x);
    glm::vec4 r = image->At(int(red.x), int(red.y));
    glm::vec4 b = image->At(int(blue.x), int(blue.y));
    EXPECT_GT(r.x, r.y + 0.2f) << "red block pixel " << r.x << "," << r.y << "," << r.z;
    EXPECT_GT(r.x, r.z + 0.2f);
    EXPECT_GT(b.z, b.x + 0.2f) << "blue block pixel " << b.x << "," << b.y << "," << b.z;

    // Text was drawn: the title box holds both white fill and dark outline pixels.
    int light = 0, dark = 0;
    for (int y = int(scene.levelTextBox.min.y); y < int(scene.levelTextBox.max.y); ++y) {
        for (int x = int(scene.levelTextBox.min.x); x < int(scene.levelTextBox.max.x); ++x) {
            float l = Luma(image->At(x, y));
            light += l > 0.95f;
            dark += l < 0.2f;
        }
    }
    EXPECT_GT(light, 200);
    EXPECT_GT(dark, 200);
}

// Each face is lit by its own plane, with either lens: the faces a turned box shows have the
// colours the light model gives for their outward normals (a normal facing the wrong way, or one
// not turned with the box, swaps light and shade).
TEST_P(GlRendererTest, FacesAreLitByTheirOutwardNormals) {
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    const MeshId box = renderer_->RegisterMesh(MeshFactory::Box({2, 2, 2}, grey));
    const glm::mat4 turn = glm::rotate(glm::rotate(glm::mat4(1.0f), glm::radians(35.0f), glm::vec3(0, 1, 0)),
                                       glm::radians(-30.0f), glm::vec3(1, 0, 0));
    for (const Projection lens : {Projection::Perspective, Projection::Orthographic}) {
        SCOPED_TRACE(lens == Projection::Perspective ? "perspective" : "orthographic");
        FrameDesc frame;
        frame.camera.position = {0, 0, -10};
        frame.camera.projection = lens;
        frame.camera.SetViewportSize(renderer_->SurfaceSize());
        frame.AddMesh(box, turn);
        renderer_->Draw(frame);
        PixelImage image;
        ASSERT_TRUE(renderer_->ReadPixels(image));
        const LightDesc& l = frame.light;
        int facesSeen = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (const float side : {-1.0f, 1.0f}) {
                glm::vec3 outward(0.0f);
                outward[axis] = side;
                const glm::vec3 n(turn * glm::vec4(outward, 0.0f));
                if (n.z > -0.2f) continue;  // turned away from the camera, or seen almost edge-on
                ++facesSeen;
                const glm::vec3 light =
                    glm::vec3(l.ambient) * l.ambientIntensity * glm::mix(0.7f, 1.15f, 0.5f + 0.5f * n.y) +
                    glm::vec3(l.color) * l.intensity * std::max(glm::dot(n, -glm::normalize(l.direction)), 0.0f);
                const glm::vec3 centre = frame.camera.WorldToScreen(glm::vec3(turn * glm::vec4(outward, 1.0f)));
                SCOPED_TRACE(testing::Message() << "face " << (side > 0 ? "+" : "-") << "xyz"[axis]);
                ExpectColorNear(image.At(int(centre.x), int(centre.y)), glm::vec4(glm::vec3(grey) * light, 1.0f),
                                3.0f / 255.0f);
            }
        }
        EXPECT_EQ(facesSeen, 3);
    }
}

// The particle pipeline is built on the second frame without particles (not the first, which the
// player waits for), and building it leaves no mark on the picture.
TEST_P(GlRendererTest, AnIdleFramePrimesTheParticlePassUnseen) {
    DemoScene scene(*renderer_);
    FrameDesc frame = scene.Build(renderer_->SurfaceSize());
    frame.particles.clear();
    renderer_->Draw(frame);
    EXPECT_FALSE(renderer_->LastFrameStats().particlesPrimed);
    PixelImage first;
    ASSERT_TRUE(renderer_->ReadPixels(first));
    renderer_->Draw(frame);
    EXPECT_TRUE(renderer_->LastFrameStats().particlesPrimed);
    PixelImage primed;
    ASSERT_TRUE(renderer_->ReadPixels(primed));
    EXPECT_TRUE(first.rgba == primed.rgba);
}

TEST_P(GlRendererTest, ReplacedMeshIsUploadedAgainAndUnknownMeshesAreSkipped) {
    MeshId id = renderer_->RegisterMesh(MeshFactory::Box({40, 40, 1}, palette::Red));
    FrameDesc frame;
    frame.camera.position = {0, 0, -10};
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    frame.AddMesh(id, glm::mat4(1.0f));
    frame.AddMesh(12345, glm::mat4(1.0f));
    renderer_->Draw(frame);
    PixelImage before;
    ASSERT_TRUE(renderer_->ReadPixels(before));
    glm::ivec2 mid = renderer_->SurfaceSize() / 2;
    EXPECT_GT(before.At(mid.x, mid.y).x, before.At(mid.x, mid.y).z + 0.2f);

    renderer_->ReplaceMesh(id, MeshFactory::Box({40, 40, 1}, palette::Blue));
    renderer_->Draw(frame);
    PixelImage after;
    ASSERT_TRUE(renderer_->ReadPixels(after));
    EXPECT_GT(after.At(mid.x, mid.y).z, after.At(mid.x, mid.y).x + 0.2f);
}

// The buffers of a released mesh serve the mesh that takes its id next, never the old picture.
TEST_P(GlRendererTest, AReleasedMeshIdDrawsTheMeshThatReusesIt) {
    MeshId id = renderer_->RegisterMesh(MeshFactory::Box({40, 40, 1}, palette::Red));
    FrameDesc frame;
    frame.camera.position = {0, 0, -10};
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    frame.AddMesh(id, glm::mat4(1.0f));
    renderer_->Draw(frame);
    renderer_->ReleaseMesh(id);
    ASSERT_EQ(renderer_->RegisterMesh(MeshFactory::Box({40, 40, 1}, palette::Blue)), id);
    renderer_->Draw(frame);
    PixelImage after;
    ASSERT_TRUE(renderer_->ReadPixels(after));
    glm::ivec2 mid = renderer_->SurfaceSize() / 2;
    EXPECT_GT(after.At(mid.x, mid.y).z, after.At(mid.x, mid.y).x + 0.2f);
}

// What is drawn is the frame and the meshes as they were when the frame was handed over: the
// caller may change both at once (GL's own thread is then still drawing).
TEST_P(GlRendererTest, AFrameIsDrawnAsItWasWhenHandedOver) {
    const MeshId id = renderer_->RegisterMesh(MeshFactory::Box({40, 40, 1}, palette::Red));
    FrameDesc frame;
    frame.camera.position = {0, 0, -10};
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    frame.AddMesh(id, glm::mat4(1.0f));
    renderer_->Draw(frame);
    renderer_->ReplaceMesh(id, MeshFactory::Box({40, 40, 1}, palette::Blue));
    frame.meshes.clear();
    frame.sky.bottom = frame.sky.top = palette::Green;
    PixelImage drawn;
    ASSERT_TRUE(renderer_->ReadPixels(drawn));
    const glm::ivec2 mid = renderer_->SurfaceSize() / 2;
    EXPECT_GT(drawn.At(mid.x, mid.y).x, drawn.At(mid.x, mid.y).z + 0.2f) << "the red box, not the blue one";

    renderer_->Draw(frame);
    ASSERT_TRUE(renderer_->ReadPixels(drawn));
    ExpectColorNear(drawn.At(mid.x, mid.y), palette::Green, 3.0f / 255.0f);
}

// Icons and the other overlay items are drawn by two programs, in runs: the list order still
// decides what lies on top, and every run reads its own items.
TEST_P(GlRendererTest, OverlayItemsLieInListOrderAcrossIconsAndShapes) {
    FrameDesc frame;
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1), white(1, 1, 1, 1);
    frame.AddRoundedRect({{100, 100}, {300, 300}}, red, 0.0f);
    frame.AddIcon(IconKind::Plus, {{150, 150}, {250, 250}}, green);
    frame.AddRoundedRect({{190, 190}, {300, 300}}, blue, 0.0f);
    frame.AddIcon(IconKind::Plus, {{240, 240}, {300, 300}}, white);
    frame.AddIcon(IconKind::Plus, {{400, 100}, {500, 200}}, green);
    frame.AddRoundedRect({{440, 140}, {460, 160}}, blue, 0.0f);
    renderer_->Draw(frame);
    PixelImage image;
    ASSERT_TRUE(renderer_->ReadPixels(image));
    const float tolerance = 2.0f / 255.0f;
    ExpectColorNear(image.At(160, 160), red, tolerance);    // beside the plus
    ExpectColorNear(image.At(200, 165), green, tolerance);  // the plus over the first rect
    ExpectColorNear(image.At(220, 220), blue, tolerance);   // the second rect over the plus
    ExpectColorNear(image.At(270, 270), white, tolerance);  // the second plus over that
    ExpectColorNear(image.At(450, 120), green, tolerance);  // the third plus, by itself
    ExpectColorNear(image.At(450, 150), blue, tolerance);   // the last rect over it
    // Quads that touch nothing in between join a run of their kind: the third plus draws with the
    // first, the last rect with the second.
    EXPECT_EQ(renderer_->LastFrameStats().overlayDraws, 4);
}

// Items that do not touch draw in one run per program however they alternate in the list.
TEST_P(GlRendererTest, OverlayItemsApartShareTheirProgramsRuns) {
    FrameDesc frame;
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1);
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 at(60.0f + 120.0f * float(i), 100.0f);
        if (i % 2 == 0) frame.AddRoundedRect({at, at + glm::vec2(100, 100)}, red, 0.0f);
        else frame.AddIcon(IconKind::Plus, {at, at + glm::vec2(100, 100)}, green);
    }
    renderer_->Draw(frame);
    EXPECT_EQ(renderer_->LastFrameStats().overlayDraws, 2);
    PixelImage image;
    ASSERT_TRUE(renderer_->ReadPixels(image));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = 60 + 120 * i + 50;
        ExpectColorNear(image.At(x, i % 2 == 0 ? 110 : 150), i % 2 == 0 ? red : green, 2.0f / 255.0f);
    }
}

// Draws wholly outside the view are left out; one whose middle is off screen but which reaches
// into the picture is still drawn, at any scale.
TEST_P(GlRendererTest, MeshesOutsideTheViewAreLeftOutAndOnesReachingInAreDrawn) {
    const MeshId small = renderer_->RegisterMesh(MeshFactory::Box({1, 1, 1}, palette::Blue));
    const MeshId slab = renderer_->RegisterMesh(MeshFactory::Box({1, 1, 1}, palette::Red));
    FrameDesc frame;
    frame.camera.position = {0, 0, -10};
    frame.camera.SetViewportSize(renderer_->SurfaceSize());
    frame.AddMesh(small, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -20)));  // behind the camera
    frame.AddMesh(small, glm::translate(glm::mat4(1.0f), glm::vec3(60, 0, 0)));    // far to the right
    frame.AddMesh(small, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 2000)));  // past the far plane
    // A slab 30 wide centred well left of the view: its right edge covers the left of the picture.
    frame.AddMesh(slab, glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-18, 0, 0)), glm::vec3(30, 30, 1)));
    renderer_->Draw(frame);
    EXPECT_EQ(renderer_->LastFrameStats().meshesCulled, 3u);
    EXPECT_EQ(renderer_->LastFrameStats().meshDrawCalls, 1);
    EXPECT_EQ(renderer_->LastFrameStats().meshTriangles, 12u);
    EXPECT_EQ(renderer_->LastFrameStats().meshCorners, 8u) << "the box's faces share its corners";
    PixelImage image;
    ASSERT_TRUE(renderer_->ReadPixels(image));
    const glm::vec3 edge = frame.camera.WorldToScreen(glm::vec3(-4, 0, -0.5f));
    ASSERT_GT(edge.x, 0.0f);
    const glm::vec4 left = image.At(int(edge.x) / 2, int(edge.y));
    EXPECT_GT(left.x, left.z + 0.2f) << "the slab reaching in from the left is drawn";

    frame.meshes.clear();
    frame.AddMesh(small, glm::mat4(1.0f));
    renderer_->Draw(frame);
    EXPECT_EQ(renderer_->LastFrameStats().meshesCulled, 0u);
    EXPECT_EQ(renderer_->LastFrameStats().meshDrawCalls, 1);
}

TEST_P(GlRendererTest, TargetsFollowTheWindowSize) {
    SDL_SetWindowSize(sdlWindow_, 640, 360);
    window_->PumpEvents(input_);
    glm::ivec2 size = renderer_->SurfaceSize();
    ASSERT_EQ(size, window_->DrawableSize());
    FrameDesc frame;
    frame.camera.SetViewportSize(size);
    frame.AddRoundedRect({{0, 0}, {40, 40}}, palette::Red, 0.0f);
    renderer_->Draw(frame);
    PixelImage image;
    ASSERT_TRUE(renderer_->ReadPixels(image));
    EXPECT_EQ(glm::ivec2(image.width, image.height), size);
    ExpectColorNear(image.At(20, 20), palette::Red, 1.0f / 255.0f);
    ExpectColorNear(image.At(size.x - 2, 2), frame.sky.top, 3.0f / 255.0f);
}

// Drawn into the window or off screen, the frame is the same picture; a window without a depth
// buffer of its own keeps the off-screen path, since its scene would lose the depth test.
TEST(GlRendererWindowTest, DrawingIntoTheWindowGivesTheOffScreenPicture) {
    for (const int depthBits : {24, 0}) {
        SCOPED_TRACE(depthBits);
        auto window = MakeOffscreenWindow(GlContextRequest::Auto, 640, 360, depthBits);
        if (window == nullptr) GTEST_SKIP() << "no GL context on this machine";
        auto offScreen = GlRenderer::Create(*window, 0, false);
        auto inWindow = GlRenderer::Create(*window, 0, true);
        ASSERT_TRUE(offScreen && inWindow);
        EXPECT_FALSE(offScreen->DrawsToWindow());
        EXPECT_EQ(inWindow->DrawsToWindow(), depthBits > 0);
        PixelImage images[2];
        GlRenderer* renderers[2] = {offScreen.get(), inWindow.get()};
        for (int i = 0; i < 2; ++i) {
            renderers[i]->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
            DemoScene scene(*renderers[i]);
            renderers[i]->Draw(scene.Build(renderers[i]->SurfaceSize()));
            ASSERT_TRUE(renderers[i]->ReadPixels(images[i]));
        }
        ASSERT_EQ(images[0].rgba.size(), images[1].rgba.size());
        int differing = 0;
        for (std::size_t b = 0; b < images[0].rgba.size(); ++b)
            differing += std::abs(int(images[0].rgba[b]) - int(images[1].rgba[b])) > 1;
        EXPECT_EQ(differing, 0);
        // Once presented, the window's picture is gone: reading it fails rather than returning
        // whatever the swap left; the off-screen image stays readable.
        window->Present();
        PixelImage after;
        EXPECT_TRUE(offScreen->ReadPixels(after));
        EXPECT_EQ(inWindow->ReadPixels(after), !inWindow->DrawsToWindow());
        renderers[1]->Draw(DemoScene(*renderers[1]).Build(renderers[1]->SurfaceSize()));
        EXPECT_TRUE(inWindow->ReadPixels(after)) << "a frame drawn after the present is readable again";
    }
}

// Bytes of `picture` more than 1 off the demo frame drawn by a renderer made with the window's
// context current (-1 when that renderer cannot draw it).
int BytesDifferingFromAnEagerRenderer(SdlWindow& window, const PixelImage& picture) {
    auto eager = GlRenderer::Create(window, 0);
    if (eager == nullptr) return -1;
    eager->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
    DemoScene scene(*eager);
    eager->Draw(scene.Build(eager->SurfaceSize()));
    PixelImage made;
    if (!eager->ReadPixels(made) || made.rgba.size() != picture.rgba.size()) return -1;
    int differing = 0;
    for (std::size_t b = 0; b < made.rgba.size(); ++b) differing += std::abs(int(picture.rgba[b]) - int(made.rgba[b])) > 1;
    return differing;
}

// A renderer made before its window opens it at the first frame, not before, and draws what one
// made with the window draws, meshes and font given in the meantime included.
TEST(GlRendererWindowTest, ADeferredRendererOpensItsWindowAtTheFirstFrame) {
    std::unique_ptr<SdlWindow> window;
    int opened = 0;
    auto deferred = GlRenderer::CreateDeferred(
        [&]() -> SdlWindow* {
            ++opened;
            window = MakeOffscreenWindow(GlContextRequest::Auto, 640, 360);
            return window.get();
        },
        {640, 360}, 0);
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->SurfaceSize(), glm::ivec2(640, 360));
    deferred->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
    DemoScene scene(*deferred);
    const FrameDesc frame = scene.Build(deferred->SurfaceSize());
    PixelImage none;
    EXPECT_FALSE(deferred->ReadPixels(none));
    EXPECT_EQ(opened, 0);
    deferred->Draw(frame);
    if (window == nullptr) GTEST_SKIP() << "no GL context on this machine";
    EXPECT_EQ(opened, 1);
    PixelImage late;
    ASSERT_TRUE(deferred->ReadPixels(late));
    deferred->Draw(frame);
    EXPECT_EQ(opened, 1);

    EXPECT_EQ(BytesDifferingFromAnEagerRenderer(*window, late), 0);
    deferred.reset();  // before its window
}

// A game that loads while its window opens: the window comes first, then Ready() sets GL up
// before any frame, drawing straight into the window when asked to.
TEST(GlRendererWindowTest, ADeferredRendererIsReadyForTheWindowItWasPromised) {
    std::unique_ptr<SdlWindow> window;
    auto deferred = GlRenderer::CreateDeferred([&]() { return window.get(); }, {800, 450}, 0, true);
    ASSERT_NE(deferred, nullptr);
    EXPECT_EQ(deferred->SurfaceSize(), glm::ivec2(800, 450));
    window = MakeOffscreenWindow(GlContextRequest::Auto, 640, 360, 24);
    if (window == nullptr) GTEST_SKIP() << "no GL context on this machine";
    ASSERT_TRUE(deferred->Ready());
    EXPECT_EQ(deferred->SurfaceSize(), window->DrawableSize());
    EXPECT_TRUE(deferred->DrawsToWindow());
    EXPECT_TRUE(deferred->Ready());  // once only: the same window, nothing set up again
    deferred.reset();
}

// GL set up on a thread of its own while this one goes on: the frame drawn afterwards here is
// the one a renderer set up here draws, and one never drawn with goes away cleanly.
TEST(GlRendererWindowTest, ARendererSetUpOnItsOwnThreadDrawsHereAsOneSetUpHere) {
    std::unique_ptr<SdlWindow> window = MakeOffscreenWindow(GlContextRequest::Auto, 640, 360);
    if (window == nullptr) GTEST_SKIP() << "no GL context on this machine";
    SdlWindow* w = window.get();
    auto elsewhere = GlRenderer::CreateDeferred([w] { return w; }, {800, 450}, 0);
    elsewhere->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
    elsewhere->BeginSetUp();
    EXPECT_EQ(elsewhere->SurfaceSize(), window->DrawableSize());
    DemoScene scene(*elsewhere);
    const FrameDesc frame = scene.Build(elsewhere->SurfaceSize());
    elsewhere->Draw(frame);
    PixelImage drawn;
    ASSERT_TRUE(elsewhere->ReadPixels(drawn));
    window->Present();  // the context is current here again

    EXPECT_EQ(BytesDifferingFromAnEagerRenderer(*window, drawn), 0);
    elsewhere.reset();

    auto neverDrawn = GlRenderer::CreateDeferred([w] { return w; }, {640, 360}, 0);
    neverDrawn->BeginSetUp();
    neverDrawn.reset();  // waits for the set-up and releases its GL objects here
    EXPECT_NE(GlRenderer::Create(*window, 0), nullptr) << "the context came back to this thread";
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlRendererTest,
                         testing::Values(ContextCase{GlContextRequest::Es30, GlContextKind::Es30, 4, "gles3"},
                                         ContextCase{GlContextRequest::Core33, GlContextKind::Core33, 0, "gl33"},
                                         ContextCase{GlContextRequest::Es30, GlContextKind::Es30, 4, "gles3_window", true},
                                         ContextCase{GlContextRequest::Es30, GlContextKind::Es30, 0, "gles3_window_nomsaa", true},
                                         ContextCase{GlContextRequest::Core33, GlContextKind::Core33, 0, "gl33_window", true},
                                         // The windowed game's way: GL on its own thread.
                                         ContextCase{GlContextRequest::Es30, GlContextKind::Es30, 0, "gles3_window_thread", true,
                                                     GlThreading::OwnThread},
                                         ContextCase{GlContextRequest::Es30, GlContextKind::Es30, 4, "gles3_thread", false,
                                                     GlThreading::OwnThread}),
                         [](const testing::TestParamInfo<ContextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gr
