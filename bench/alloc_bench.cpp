// Heap allocations in a steady drive frame of the whole game (host, scene, physics, UI and the
// frame build for the renderer), for the starting vehicle and the fullest one. The global
// operator new and delete of this program count every call; each iteration is one frame, and the
// counters give the allocations per frame (mean, and the worst frame). Allocations made by the GL
// driver on our behalf (the software rasteriser compiles shader variants with a C++ compiler
// library as new states show up) are counted apart: a call stack that passes through any shared
// library other than the C and C++ runtimes is the driver's.
//
// GRIDRIG_ALLOC_TRACE=N prints the call stack of the first N allocations in the timed frames to
// stderr (addresses relative to the program; `addr2line -Cfe alloc_bench` names them).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "engine/render/gl/GlRenderer.h"
#include "support/BenchSupport.h"
#include "support/HostDrive.h"
#include "support/Vehicles.h"
#include "vehicle/Construction.h"

namespace {

std::atomic<long> gAllocations{0};
std::atomic<long> gDriverAllocations{0};
std::atomic<bool> gCounting{false};
long gTraceLeft = 0;
thread_local bool tTracing = false;
thread_local bool tClassifying = false;

// Whether a frame lies in this program.
bool InProgram(const Dl_info& info) {
    static const std::string self = [] {
        Dl_info own{};
        return dladdr(reinterpret_cast<void*>(&InProgram), &own) && own.dli_fname ? std::string(own.dli_fname) : std::string();
    }();
    return info.dli_fname != nullptr && self == info.dli_fname;
}

// Whether this allocation was asked for by the GL driver: the first frame that is neither in the
// program nor in the C++ runtime decides. Our own calls pass through the program down to the
// benchmark library or the C library's start (or through the physics library); the driver's start
// in one of its own libraries.
bool FromDriver() {
    if (tClassifying) return false;
    tClassifying = true;
    void* frames[64];
    const int n = backtrace(frames, 64);
    bool driver = false;
    Dl_info info{};
    for (int i = 1; i < n; ++i) {
        if (dladdr(frames[i], &info) == 0 || info.dli_fname == nullptr) continue;
        if (InProgram(info) || std::strstr(info.dli_fname, "libstdc++")) continue;
        for (const char* lib : {"libLLVM", "_dri.so", "libgallium", "libGL", "libEGL", "libglapi"})
            driver = driver || std::strstr(info.dli_fname, lib) != nullptr;
        break;
    }
    tClassifying = false;
    return driver;
}

void Trace() {
    if (gTraceLeft <= 0 || tTracing) return;
    tTracing = true;
    --gTraceLeft;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kMark[] = "-- allocation\n";
    (void)!write(2, kMark, sizeof kMark - 1);
    backtrace_symbols_fd(frames, n, 2);
    tTracing = false;
}

void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed) && !tClassifying) {
        if (FromDriver()) {
            gDriverAllocations.fetch_add(1, std::memory_order_relaxed);
        } else {
            gAllocations.fetch_add(1, std::memory_order_relaxed);
            Trace();
        }
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (gCounting.load(std::memory_order_relaxed) && !tClassifying)
        (FromDriver() ? gDriverAllocations : gAllocations).fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try { return Allocate(size); } catch (...) { return nullptr; }
}
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace gr;

SdlWindow* Window() {
    static std::unique_ptr<SdlWindow> window = bench::OffscreenWindow(1280, 720);
    return window.get();
}

// Arguments: the starting vehicle of a fresh save (full:0) or the fullest vehicle (full:1); the
// null renderer (gl:0) or the GL renderer on SDL's offscreen driver, on this thread (gl:1) or on
// its own (gl:2, as the windowed game runs it: a frame is counted until that thread has drawn it).
void BM_DriveFrameAllocations(benchmark::State& state) {
    bench::BenchDir dir;
    std::unique_ptr<GlRenderer> renderer;
    if (state.range(1) >= 1) {
        if (!Window()) return state.SkipWithError("no GL context with the offscreen driver");
        renderer = GlRenderer::Create(*Window(), GlRendererOptions::kAutoMsaa, false,
                                      state.range(1) == 2 ? GlThreading::OwnThread : GlThreading::Caller);
        if (!renderer) return state.SkipWithError("no GL renderer");
    }
    GlRenderer* gl = renderer.get();
    std::unique_ptr<GameHost> game = bench::MakeHost(dir.Path(), std::move(renderer));
    GameHost& host = *game;
    // Launch, the first contacts and the first effects: everything that may be set up once.
    if (const char* failed = bench::StartDriving(host, state.range(0) == 1 ? bench::FullVehicleLayout() : "", 120))
        return state.SkipWithError(failed);

    if (const char* trace = std::getenv("GRIDRIG_ALLOC_TRACE")) gTraceLeft = std::atol(trace);
    long total = 0;
    long worst = 0;
    long frames = 0;
    long allocating = 0;  // frames with any allocation: events such as a coin picked up
    gDriverAllocations = 0;
    for (auto _ : state) {
        gAllocations = 0;
        gCounting = true;
        host.Frame(bench::kHostFrame);
        if (gl) gl->Finish();
        gCounting = false;
        total += gAllocations;
        worst = std::max(worst, gAllocations.load());
        allocating += gAllocations > 0 ? 1 : 0;
        ++frames;
    }
    gTraceLeft = 0;
    state.counters["allocs_per_frame"] = frames ? double(total) / double(frames) : 0.0;
    state.counters["driver_allocs_per_frame"] = frames ? double(gDriverAllocations) / double(frames) : 0.0;
    state.counters["worst_frame"] = double(worst);
    state.counters["allocating_frames"] = double(allocating);
    state.counters["goal"] = 0.0;
    if (const Construction* vehicle = Construction::Instance.Get())
        state.counters["parts"] = double(vehicle->constructionParts.size());
}
BENCHMARK(BM_DriveFrameAllocations)->ArgNames({"full", "gl"})->ArgsProduct({{0, 1}, {0, 1, 2}})->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
