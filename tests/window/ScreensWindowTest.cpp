/*
 * Plays the game in an offscreen window and judges it by the pixels the GL renderer hands back.
 * The fixture opens the window, gives a renderer to the host and starts it; the test then steps
 * frames, reads the picture and measures patches of it. Input goes in through the host's own Input
 * and takes effect only when further frames run. The window has to exist before the renderer and
 * outlive the host that owns it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "WindowFixture.h"
#include "app/lib/GameHost.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "support/TempDir.h"
#include "ui/UIManager.h"

namespace gr {
namespace {

// The real game in an offscreen window, drawn by the GL renderer: what a player would see.
class ScreensWindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = MakeOffscreenWindow(GlContextRequest::Auto, 960, 540);
        if (window_ == nullptr) GTEST_SKIP() << "no GL context with the offscreen driver";
        auto renderer = GlRenderer::Create(*window_);
        ASSERT_NE(renderer, nullptr);
        // Taken before the move below gives ownership to the host. The raw pointer is valid only
        // as long as host_ lives.
        renderer_ = renderer.get();
        HostOptions options;
        options.contentDir = GR_CONTENT_DIR;
        options.dataDir = dir_.Path();
        options.logToStderr = false;
        host_ = std::make_unique<GameHost>(options);
        host_->SetRenderer(std::move(renderer));
        ASSERT_TRUE(host_->Start());
    }
    // The host goes first because it owns the renderer, whose GL objects belong to the window's
    // context.
    void TearDown() override {
        host_.reset();
        window_.reset();
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) host_->Frame(1.0f / 60.0f);
    }
    PixelImage Pixels() {
        PixelImage image;
        EXPECT_TRUE(renderer_->ReadPixels(image));
        return image;
    }
    PixelRect StartButton() {
        std::optional<PixelRect> rect = host_->Ui().ScreenRectOf("StartButton");
        EXPECT_TRUE(rect.has_value());
        // A missing button is recorded as a failure, and the default rect keeps the caller from
        // reading an empty optional.
        return rect.value_or(PixelRect{});
    }

    // Declared first and so destroyed last: the directory outlasts the host that was given its
    // path.
    TempDir dir_;
    std::unique_ptr<SdlWindow> window_;
    GlRenderer* renderer_ = nullptr;
    std::unique_ptr<GameHost> host_;
};

// Mean colour and how far its channels spread apart (0 for a grey) inside a rect.
struct Patch {
    glm::vec3 mean{0.0f};
    float saturation = 0.0f;
};

// Samples every second pixel, 8 pixels in from each edge, which keeps borders out of the mean. A
// rect 16 pixels or less in width or height yields no sample and returns the default Patch.
// Saturation is taken from the mean colour, not per pixel: a mean of (0.2, 0.6, 0.3) gives 0.4,
// but red and cyan pixels in equal number cancel out to 0.
Patch Measure(const PixelImage& image, const PixelRect& rect) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = int(rect.min.y) + 8; y < int(rect.max.y) - 8; y += 2)
        for (int x = int(rect.min.x) + 8; x < int(rect.max.x) - 8; x += 2) {
            const glm::vec4 c = image.At(x, y);
            sum += glm::vec3(c);
            ++n;
        }
    Patch p;
    if (n == 0) return p;
    p.mean = sum / float(n);
    p.saturation = std::max({p.mean.x, p.mean.y, p.mean.z}) - std::min({p.mean.x, p.mean.y, p.mean.z});
    return p;
}

TEST_F(ScreensWindowTest, TheStartButtonLightsUpWhenItBecomesUsable) {
    // A lone block cannot drive: the start button starts greyed.
    host_->Store().SetString("ConstructionData", R"({"data":[{"partId":0,"partLvl":0,"x":4,"y":1}]})");
    RunFrames(3);
    const PixelImage before = Pixels();
    ASSERT_FALSE(before.Empty());

    // Not blank: the frame holds sky, grid and screen, far from one flat colour.
    const Patch whole = Measure(before, PixelRect{{0, 0}, glm::vec2(before.width, before.height)});
    int differing = 0;
    // At 960 by 540 this grid has 60 x 34 = 2040 points, so about one in twenty must stand clear
    // of the mean.
    for (int y = 0; y < before.height; y += 16)
        for (int x = 0; x < before.width; x += 16)
            if (glm::length(glm::vec3(before.At(x, y)) - whole.mean) > 0.15f) ++differing;
    EXPECT_GT(differing, 100);

    // The rect is looked up once and used for both measurements, so the grey and the green value
    // come from the same pixels.
    const PixelRect button = StartButton();
    ASSERT_FALSE(button.Empty());
    const Patch grey = Measure(before, button);
    EXPECT_LT(grey.saturation, 0.12f) << "a disabled start button is drawn grey";

    // Enables the button directly, without building a vehicle that can drive. The change reaches
    // the pixels only with the next frame.
    UIManager::Instance->CanStart();
    RunFrames(1);
    const Patch green = Measure(Pixels(), button);
    EXPECT_GT(green.saturation, grey.saturation + 0.15f);
    EXPECT_GT(green.mean.y, green.mean.x) << "usable, it is green";

    // A real click on it swaps the build screen for the driving screen.
    Input& input = host_->GetInput();
    // Press and release are injected in separate frames at the same point, so both land on the
    // button.
    input.InjectPointerDown(button.Center());
    RunFrames(1);
    input.InjectPointerUp(button.Center());
    RunFrames(2);
    EXPECT_FALSE(host_->Ui().Find("StartButton")->ActiveInHierarchy());
    EXPECT_TRUE(host_->Ui().Find("ReturnButton")->ActiveInHierarchy());
}

}  // namespace
}  // namespace gr
