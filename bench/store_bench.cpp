// Write latency of the persistent store. Percentiles matter more than the mean here: the game
// writes on the main thread, so one slow commit is one dropped frame.
#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/store/SqliteEventLog.h"
#include "engine/core/store/SqliteKeyValueStore.h"
#include "engine/core/store/StoreDatabase.h"

namespace {

using gr::bench::BenchDir;
using gr::bench::Samples;

// How often the game checkpoints, in writes: about one scene's worth. Done outside the sampled
// calls, so it shows in the mean time but not in the percentiles.
constexpr int kWritesPerScene = 500;

void RunSetInt(benchmark::State& state, bool autoCheckpoint) {
    BenchDir dir;
    auto store = gr::SqliteKeyValueStore::Open(dir.Path());
    if (autoCheckpoint) sqlite3_exec(store->Database()->Handle(), "PRAGMA wal_autocheckpoint=1000", nullptr, nullptr, nullptr);
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.Time([&] { store->SetInt("coins", ++i); });
        if (!autoCheckpoint && i % kWritesPerScene == 0) store->Checkpoint();
    }
    samples.Report(state);
}

void BM_SetIntUpsert(benchmark::State& state) { RunSetInt(state, false); }
BENCHMARK(BM_SetIntUpsert);

// The same with SQLite's automatic checkpoint left on, for comparison of the tail.
void BM_SetIntUpsertAutoCheckpoint(benchmark::State& state) { RunSetInt(state, true); }
BENCHMARK(BM_SetIntUpsertAutoCheckpoint);

void BM_GetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = gr::SqliteKeyValueStore::Open(dir.Path());
    store->SetInt("coins", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("coins"));
}
BENCHMARK(BM_GetInt);

void BM_EventAppend(benchmark::State& state) {
    BenchDir dir;
    auto db = gr::OpenStoreDatabase(dir.Path());
    gr::SqliteEventLog log(db);
    const std::string payload = R"({"level":3,"vehicle":"wheel_2,block_1,fan_1","time":41.25,"coins":120})";
    Samples samples;
    int i = 0;
    for (auto _ : state) {
        samples.Time([&] { log.Append("analytics", "level_finish", payload); });
        if (++i % kWritesPerScene == 0) {
            log.RemoveThrough(INT64_MAX);
            db->Checkpoint();
        }
    }
    samples.Report(state);
}
BENCHMARK(BM_EventAppend);

// What a scene load pays: folding one scene's worth of writes into the main file.
void BM_CheckpointAfterScene(benchmark::State& state) {
    BenchDir dir;
    auto store = gr::SqliteKeyValueStore::Open(dir.Path());
    int i = 0;
    for (auto _ : state) {
        for (int w = 0; w < kWritesPerScene; ++w) store->SetInt("k" + std::to_string(w % 50), ++i);
        const auto start = std::chrono::steady_clock::now();
        store->Checkpoint();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_CheckpointAfterScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
