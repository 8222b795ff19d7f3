// Whole game frames through the host with the GL renderer on SDL's offscreen driver: the build
// screen as it waits for the player, the drive of a large vehicle, and the start of the program up
// to its first drawn frame. Times are the main thread's CPU time for update, physics steps and
// draw submission; the wait for the (software) rasteriser is not timed. Skipped without a context.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "app/lib/GameHost.h"
#include "engine/core/store/KeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/Key.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/ui/UiSystem.h"
#include "support/BenchSupport.h"
#include "support/HostDrive.h"
#include "support/Vehicles.h"
#include "vehicle/Construction.h"

namespace {

using namespace gr;
using Clock = std::chrono::steady_clock;

constexpr float kFrameTime = 1.0f / 60.0f;

// Twelve blocks in two rows on four wheels and two fans: far more joints and contacts than the
// starting vehicle, the heaviest drive a player builds early on.
constexpr const char* kLargeVehicle =
    R"({"data":[)"
    R"({"partId":0,"partLvl":0,"x":2,"y":1},{"partId":0,"partLvl":0,"x":3,"y":1},{"partId":0,"partLvl":0,"x":4,"y":1},)"
    R"({"partId":0,"partLvl":0,"x":5,"y":1},{"partId":0,"partLvl":0,"x":6,"y":1},{"partId":0,"partLvl":0,"x":7,"y":1},)"
    R"({"partId":0,"partLvl":0,"x":2,"y":2},{"partId":0,"partLvl":0,"x":3,"y":2},{"partId":0,"partLvl":0,"x":4,"y":2},)"
    R"({"partId":0,"partLvl":0,"x":5,"y":2},{"partId":0,"partLvl":0,"x":6,"y":2},{"partId":0,"partLvl":0,"x":7,"y":2},)"
    R"({"partId":1,"partLvl":0,"x":2,"y":0},{"partId":1,"partLvl":0,"x":4,"y":0},{"partId":1,"partLvl":0,"x":5,"y":0},)"
    R"({"partId":1,"partLvl":0,"x":7,"y":0},{"partId":2,"partLvl":0,"x":1,"y":2},{"partId":2,"partLvl":0,"x":1,"y":1}]})";

SdlWindow* Window() {
    static std::unique_ptr<SdlWindow> window = bench::OffscreenWindow(1920, 1080);
    return window.get();
}

// One run of the game on a fresh save directory.
struct Game {
    std::string dir;
    GlRenderer* gl = nullptr;
    std::unique_ptr<GameHost> host;

    explicit Game(const std::string& name) {
        dir = (std::filesystem::temp_directory_path() / ("gridrig-frame-bench-" + name)).string();
        std::filesystem::remove_all(dir);
        auto renderer = GlRenderer::Create(*Window());
        gl = renderer.get();
        HostOptions options;
        options.contentDir = GR_CONTENT_DIR;
        options.dataDir = dir;
        options.logToStderr = false;
        host = std::make_unique<GameHost>(options);
        host->SetRenderer(std::move(renderer));
    }
    ~Game() {
        host.reset();
        std::filesystem::remove_all(dir);
    }
    bool Start() { return gl && host->Start(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) host->Frame(kFrameTime);
    }
};

void TimedFrame(benchmark::State& state, Game& game, double& worstMs) {
    const auto t0 = Clock::now();
    game.host->Frame(kFrameTime);
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    state.PauseTiming();
    game.gl->Finish();
    state.ResumeTiming();
}

void BM_BuildScreenFrame(benchmark::State& state) {
    if (!Window()) return state.SkipWithError("no GL context with the offscreen driver");
    Game game("build");
    if (!game.Start()) return state.SkipWithError("the game did not start");
    game.Frames(30);
    double worstMs = 0.0;
    for (auto _ : state) TimedFrame(state, game, worstMs);
    state.counters["worstMs"] = worstMs;
}
BENCHMARK(BM_BuildScreenFrame)->Unit(benchmark::kMillisecond);

// Frames 60 to 360 of a drive with the drive key held: the vehicle is launched, all its joints
// hold and it is rolling over the track, where the physics and the draw list are largest.
void BM_DriveFrame(benchmark::State& state) {
    if (!Window()) return state.SkipWithError("no GL context with the offscreen driver");
    Game game("drive");
    if (!game.Start()) return state.SkipWithError("the game did not start");
    game.host->Store().SetString("ConstructionData", kLargeVehicle);
    game.Frames(5);
    if (!game.host->Ui().ClickByPath("StartButton")) return state.SkipWithError("the start button is not usable");
    game.host->GetInput().InjectKey(Key::W, true);
    game.Frames(60);
    double worstMs = 0.0;
    for (auto _ : state) TimedFrame(state, game, worstMs);
    state.counters["worstMs"] = worstMs;
    if (const Construction* vehicle = Construction::Instance.Get())
        state.counters["parts"] = double(vehicle->constructionParts.size());
}
BENCHMARK(BM_DriveFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// Triangles and vertices the last frame drew: meshes, and the particles' two-triangle quads.
// GRIDRIG_FRAME_MESHES=1 also prints them by mesh name, largest first, to stderr.
void CountGeometry(GameHost& host, benchmark::State& state) {
    const FrameDesc& frame = host.Render().LastFrame();
    const MeshRegistry& registry = host.GetRenderer().Meshes();
    std::map<std::string, std::pair<int, std::size_t>> byName;  // draws, triangles
    std::size_t triangles = 2 * frame.particles.size();
    std::size_t vertices = 4 * frame.particles.size();
    for (const MeshDraw& draw : frame.meshes) {
        const Mesh* mesh = registry.Get(draw.mesh);
        if (!mesh) continue;
        triangles += mesh->TriangleCount();
        vertices += mesh->VertexCount();
        auto& entry = byName[registry.Name(draw.mesh).empty() ? "(unnamed)" : registry.Name(draw.mesh)];
        ++entry.first;
        entry.second += mesh->TriangleCount();
    }
    state.counters["triangles"] = double(triangles);
    state.counters["vertices"] = double(vertices);
    if (!std::getenv("GRIDRIG_FRAME_MESHES")) return;
    std::vector<std::pair<std::string, std::pair<int, std::size_t>>> rows(byName.begin(), byName.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::fprintf(stderr, "%8zu triangles in particles (%zu)\n", 2 * frame.particles.size(), frame.particles.size());
    for (const auto& [name, row] : rows) std::fprintf(stderr, "%8zu triangles in %3d x %s\n", row.second, row.first, name.c_str());
}

// Not inlined, so that an instruction count can be limited to the timed frames.
[[gnu::noinline]] void MeasuredFrame(GameHost& host) { host.Frame(kFrameTime); }

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// GRIDRIG_FRAME_SIZE=WIDTHxHEIGHT draws the busiest frame smaller, for runs under an instruction
// counter, which simulates the rasteriser's threads too; the main thread's work is nearly the same.
glm::ivec2 DrawnSize() {
    glm::ivec2 size(1920, 1080);
    if (const char* wanted = std::getenv("GRIDRIG_FRAME_SIZE")) {
        int w = 0, h = 0;
        if (std::sscanf(wanted, "%dx%d", &w, &h) == 2 && w > 0 && h > 0) size = {w, h};
    }
    return size;
}

SdlWindow* DrawnWindow() {
    static std::unique_ptr<SdlWindow> window = bench::OffscreenWindow(DrawnSize().x, DrawnSize().y, 24);
    return window.get();
}

// The fullest vehicle driving with its effects (speed streaks, sparks, sounds mixed by the null
// backend's bookkeeping), frame by frame as the desktop loop runs it. The figure is main-thread CPU
// time (the software rasteriser's worker threads are not in it), so the machine's other load
// counts for little. Reported: the mean over the frames with a physics step, and the busiest frame.
//   gl:0  the frame description built but handed to the null renderer: the game's side of the frame
//   gl:1  the windowed game's way: GL on its own thread, drawing straight into the window while
//         the game runs its next frame; gl_thread_ms is that thread's CPU per frame
//   gl:2  GL on this thread, through the off-screen image and its copy, as runs with screenshots
//   gl:3  GL on this thread, straight into the window: the driver's work on this thread, waited
//         for with a finish each frame
void BM_BusiestDriveFrame(benchmark::State& state) {
    const int mode = int(state.range(0));
    const bool gl = mode >= 1;
    if (gl && !DrawnWindow()) return state.SkipWithError("no GL context with the offscreen driver");
    bench::BenchDir dir;
    std::unique_ptr<GlRenderer> made;
    if (gl) {
        made = GlRenderer::Create(*DrawnWindow(), GlRendererOptions::kAutoMsaa, mode != 2,
                                  mode == 1 ? GlThreading::OwnThread : GlThreading::Caller);
        if (!made) return state.SkipWithError("no GL renderer");
    }
    GlRenderer* renderer = made.get();
    std::unique_ptr<GameHost> game = bench::MakeHost(dir.Path(), std::move(made));
    GameHost& host = *game;
    if (const char* failed = bench::StartDriving(host, bench::FullVehicleLayout(), 60)) return state.SkipWithError(failed);

    double worst = 0.0, stepped = 0.0, frameOnly = 0.0, finish = 0.0;
    int steppedFrames = 0;
    const double glThreadStart = renderer ? renderer->GlThreadCpuMs() : 0.0;
    const auto wallStart = Clock::now();
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        MeasuredFrame(host);
        const double t1 = ThreadCpuMs();
        if (renderer && !renderer->HasOwnThread()) {
            renderer->Finish();
            finish += ThreadCpuMs() - t1;
        }
        if (renderer) renderer->Present();
        const double ms = ThreadCpuMs() - t0;
        frameOnly += t1 - t0;
        worst = std::max(worst, ms);
        if (host.GetScene().GetTime().fixedStepsThisFrame > 0) {
            stepped += ms;
            ++steppedFrames;
        }
    }
    if (renderer) renderer->Finish();
    const double frames = double(state.iterations());
    state.counters["frame_wall_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count() / frames;
    state.counters["stepped_frame_ms"] = steppedFrames ? stepped / steppedFrames : 0.0;
    state.counters["busiest_ms"] = worst;
    state.counters["host_frame_ms"] = frameOnly / frames;
    state.counters["finish_ms"] = finish / frames;
    state.counters["goal_ms"] = gl ? 2.0 : 0.5;
    if (renderer && renderer->HasOwnThread()) state.counters["gl_thread_ms"] = (renderer->GlThreadCpuMs() - glThreadStart) / frames;
    CountGeometry(host, state);
    if (renderer) {
        state.counters["culled_draws"] = double(renderer->LastFrameStats().meshesCulled);
        state.counters["overlay_draws"] = double(renderer->LastFrameStats().overlayDraws);
        state.counters["drawn_mesh_triangles"] = double(renderer->LastFrameStats().meshTriangles);
        state.counters["shaded_mesh_corners"] = double(renderer->LastFrameStats().meshCorners);
    }
    // GRIDRIG_FRAME_SHOT=PATH keeps a picture of the last frame, to compare the look after changes.
    if (const char* shot = std::getenv("GRIDRIG_FRAME_SHOT"); shot && renderer) renderer->Screenshot(shot);
    if (const Construction* vehicle = Construction::Instance.Get())
        state.counters["parts"] = double(vehicle->constructionParts.size());
}
BENCHMARK(BM_BusiestDriveFrame)->ArgName("gl")->DenseRange(0, 3)->Iterations(300)->Unit(benchmark::kMillisecond);

// Host, store, services, scene and the first drawn frame, from nothing (the window, which the
// platform opens before anything else, included once per run in the first iteration's figure).
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!Window()) return state.SkipWithError("no GL context with the offscreen driver");
        Game game("start");
        if (!game.Start()) return state.SkipWithError("the game did not start");
        game.Frames(1);
        game.gl->Finish();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
