// Loading the game scene and one idle frame of the build phase, through the real host (SQLite
// store in a temporary folder, headless: null renderer and null audio).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/BenchSupport.h"

#include "app/lib/GameHost.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

std::unique_ptr<gr::GameHost> StartHost(const std::string& dir) {
    gr::HostOptions options;
    options.contentDir = GR_CONTENT_DIR;
    options.dataDir = dir;
    options.logToStderr = false;
    auto host = std::make_unique<gr::GameHost>(options);
    host->Start();
    return host;
}

void BM_LoadGameScene(benchmark::State& state) {
    gr::bench::BenchDir dir;
    auto host = StartHost(dir.Path());
    for (auto _ : state) {
        host->GetScene().LoadSceneNow(0);
        host->Frame(1.0f / 60.0f);  // the first-frame hooks are part of a load
    }
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond);

void BM_IdleBuildFrame(benchmark::State& state) {
    gr::bench::BenchDir dir;
    auto host = StartHost(dir.Path());
    for (int i = 0; i < 10; ++i) host->Frame(1.0f / 60.0f);
    for (auto _ : state) host->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_IdleBuildFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
