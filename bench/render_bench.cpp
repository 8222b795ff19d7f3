// Cost of describing and submitting one frame: about 150 mesh draws over a dozen meshes and
// 40 overlay items, the size of a busy level with its screen. The GL cases run on SDL's offscreen
// driver and are skipped when this machine cannot make a context.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform/SdlWindow.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Rotation.h"
#include "game/GamePalette.h"
#include "track/PropMeshes.h"
#include "vehicle/PartMeshes.h"
#include "engine/render/gl/GlRenderer.h"

namespace {

using namespace gr;

// Mesh ids belong to the renderer that issued them, so each renderer needs its own set. BuildFrame
// picks from the list by index and relies on it not being empty.
struct Meshes {
    std::vector<MeshId> ids;
};

Meshes RegisterMeshes(Renderer& r) {
    Meshes m;
    m.ids.push_back(r.RegisterMesh(MeshFactory::BeveledBox({0.96f, 0.96f, 0.96f}, 0.08f, palette::Wood)));
    m.ids.push_back(r.RegisterMesh(PartMeshes::Wheel(0.42f, 0.3f, 16)));
    m.ids.push_back(r.RegisterMesh(PartMeshes::Propeller(3, 0.55f, 0.1f)));
    m.ids.push_back(r.RegisterMesh(PropMeshes::Coin(0.32f, 0.08f)));
    m.ids.push_back(r.RegisterMesh(PropMeshes::Rock(0.7f, 0.25f, 3)));
    for (const FigurePart& part : PropMeshes::FigureParts(1.6f)) m.ids.push_back(r.RegisterMesh(part.mesh));
    // The profile runs flat to x = 6, climbs 1.2 over the next 4 units, then stays flat to x = 60.
    m.ids.push_back(r.RegisterMesh(MeshFactory::Extrusion({{-30, 0}, {6, 0}, {10, 1.2f}, {60, 1.2f}}, -3, 3, -6)));
    m.ids.push_back(r.RegisterMesh(PropMeshes::FinishArch(6.4f, 4.0f)));
    return m;
}

// Fills f with the same workload on each call. Only t differs, which shifts the camera and the
// meshes by the same amount along x and turns each mesh a little, so the matrices change while the
// view stays nearly constant.
void BuildFrame(FrameDesc& f, const Meshes& meshes, glm::ivec2 size, float t) {
    // Callers reuse one FrameDesc, so without this the lists would grow with every iteration.
    f.ClearLists();
    f.camera.position = {-5.5f + t, 4.5f, -7.5f};
    f.camera.rotation = Euler(15, 30, 0);
    f.camera.SetViewportSize(size);
    for (int i = 0; i < 150; ++i) {
        MeshId id = meshes.ids[std::size_t(i) % meshes.ids.size()];
        // Integer division gives 10 rows of 15: i = 149 lands in column 14, row 9, at x = 10.8 +
        // t, y = 4.1, z = 1.
        glm::vec3 p(float(i % 15) * 1.2f - 6.0f + t, 0.5f + float(i / 15) * 0.4f, float(i % 3) - 1.0f);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(Euler(0, float(i) * 7.0f + t, 0));
        f.AddMesh(id, model, glm::vec4(1.0f));
    }
    float w = float(size.x);
    for (int i = 0; i < 40; ++i) {
        // Ten columns and four rows: at a width of 1280 the column step is 124, so the last box
        // spans 1136 to 1236.
        float x = 20.0f + float(i % 10) * (w - 40.0f) / 10.0f;
        float y = 20.0f + float(i / 10) * 120.0f;
        PixelRect box{{x, y}, {x + 100.0f, y + 60.0f}};
        // Each of the four overlay kinds gets 10 of the 40 items.
        switch (i % 4) {
            case 0: f.AddRoundedRect(box, palette::UiButton, 16.0f, 3.0f); break;
            case 1: f.AddIcon(static_cast<IconKind>(i % int(IconKind::Count)), box, palette::UiText); break;
            case 2: f.AddText("Level " + std::to_string(i), box, 28.0f, palette::UiText); break;
            default: f.AddCircle(box.Center(), 28.0f, palette::UiPanel); break;
        }
    }
}

struct GlContext {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderers[2];  // without and with 4x multisampling
    Meshes meshes[2];
};

// Returns null if the window or the chosen renderer could not be created. Check that before using
// *meshes, which is set either way but is then empty.
GlRenderer* Gl(bool msaa, Meshes** meshes) {
    static GlContext* context = [] {
        // Has to be set before the window is created, since SDL reads the driver name when its
        // video system starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto* c = new GlContext();
        WindowOptions options;
        options.vsync = false;
        c->window = SdlWindow::Create(options);
        for (int i = 0; i < 2 && c->window; ++i) {
            c->renderers[i] = GlRenderer::Create(*c->window, i == 0 ? 0 : 4);  // forced, not automatic
            // A failure here leaves only this variant null, so the other one can still run.
            if (!c->renderers[i]) continue;
            c->renderers[i]->SetFont(Font::LoadDefault(GR_CONTENT_DIR));
            c->meshes[i] = RegisterMeshes(*c->renderers[i]);
        }
        return c;
    }();
    *meshes = &context->meshes[msaa ? 1 : 0];
    return context->renderers[msaa ? 1 : 0].get();
}

void BM_BuildFrame(benchmark::State& state) {
    NullRenderer null;
    Meshes meshes = RegisterMeshes(null);
    FrameDesc f;
    float t = 0.0f;
    for (auto _ : state) {
        BuildFrame(f, meshes, {1280, 720}, t += 0.01f);
        // Keeps the optimiser from dropping the list building, whose result nothing else reads.
        benchmark::DoNotOptimize(f.meshes.data());
    }
}
BENCHMARK(BM_BuildFrame);

// Build plus submission to the GL driver; the wait for the rasteriser is not timed.
void BM_GlBuildAndSubmit(benchmark::State& state) {
    Meshes* meshes = nullptr;
    GlRenderer* gl = Gl(state.range(0) != 0, &meshes);
    if (gl == nullptr) {
        state.SkipWithError("no GL context with the offscreen driver");
        return;
    }
    FrameDesc f;
    float t = 0.0f;
    for (auto _ : state) {
        BuildFrame(f, *meshes, gl->SurfaceSize(), t += 0.01f);
        gl->Draw(f);
        state.PauseTiming();
        // Drains the queue outside the timed part, so that work left from one frame does not stall
        // the next frame's submission.
        gl->Finish();
        state.ResumeTiming();
    }
    // These figures describe the last frame drawn, not an average over the run.
    state.counters["drawCalls"] = gl->LastFrameStats().meshDrawCalls;
    state.counters["overlayQuads"] = double(gl->LastFrameStats().overlayQuads);
    state.counters["msaa"] = gl->MsaaSamples();
}
BENCHMARK(BM_GlBuildAndSubmit)->ArgName("msaa")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole frame including rasterisation; on a machine without a GPU this is the software
// rasteriser's time for 1280 x 720 with multisampling.
void BM_GlFullFrame(benchmark::State& state) {
    Meshes* meshes = nullptr;
    GlRenderer* gl = Gl(state.range(0) != 0, &meshes);
    if (gl == nullptr) {
        state.SkipWithError("no GL context with the offscreen driver");
        return;
    }
    FrameDesc f;
    float t = 0.0f;
    for (auto _ : state) {
        BuildFrame(f, *meshes, gl->SurfaceSize(), t += 0.01f);
        gl->Draw(f);
        // Stays inside the timing because Draw may return before the queued commands have been
        // rasterised.
        gl->Finish();
    }
}
BENCHMARK(BM_GlFullFrame)->ArgName("msaa")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
