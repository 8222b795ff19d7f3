// The build phase's two writes on the real save store: a drop (snap into the nearest cell, then
// the layout rebuilt and saved) and a shop purchase (part created and placed, layout, coins and
// count saved). Both run on the main thread inside one frame, so the tail matters more than the
// mean: percentiles of the timed section are reported as counters (µs).
#include <benchmark/benchmark.h>

#include "support/BenchSupport.h"
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/GameHost.h"
#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/ConstructionData.h"
#include "build/Constructor.h"
#include "build/DropItem.h"
#include "build/Graph.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/KeyValueStore.h"
#include "ui/CoinsManager.h"
#include "vehicle/Construction.h"

namespace {

using gr::bench::BenchDir;
using gr::bench::Samples;

using Clock = std::chrono::steady_clock;

// The game as the program runs it (SQLite store in a temporary data directory, real content),
// with its vehicle grown to `parts` parts: the starting four plus blocks from the left columns.
class BuildScene {
public:
    explicit BuildScene(int parts) : host_(gr::HostOptions{GR_CONTENT_DIR, dir_.Path(), std::nullopt, false}) {
        ok_ = host_.Start();
        if (!ok_) return;
        host_.Frame(kFrame);
        gr::Constructor* editor = gr::Constructor::Instance.Get();
        const gr::Template* block = host_.Templates().Get("prefabs/Body_0");
        ok_ = editor && block;
        for (int i = 4; ok_ && i < parts; ++i) {
            gr::Cell* cell = gr::Graph::GetNoOccupiedCell();
            gr::Object* o = host_.GetScene().Instantiate(*block);
            ok_ = cell && o && editor->PutInCell(o->GetComponent<gr::BodyPart>(), cell);
        }
        if (ok_) host_.Frame(kFrame);
    }

    bool Ok() const { return ok_; }
    gr::GameHost& Host() { return host_; }
    // One scene's worth of writes, then the checkpoint a scene load makes.
    void AfterWrite() {
        if (++writes_ % 500 == 0) host_.Store().Checkpoint();
    }

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    BenchDir dir_;
    gr::GameHost host_;
    bool ok_ = false;
    int writes_ = 0;
};

// A held block let go over an empty cell: the editor's drop, as the frame runs it after the
// release (sounds aside).
void BM_DropAndSave(benchmark::State& state) {
    BuildScene game(int(state.range(0)));
    if (!game.Ok()) {
        state.SkipWithError("game scene did not build");
        return;
    }
    gr::Constructor* editor = gr::Constructor::Instance.Get();
    gr::BodyPart* part = gr::Graph::GetCell(4, 1)->GetBodyPart();
    gr::Cell* cells[2] = {gr::Graph::GetCell(9, 4), gr::Graph::GetCell(4, 1)};
    Samples samples;
    int next = 0;
    for (auto _ : state) {
        part->SetPosition(cells[next]->Position() + glm::vec3(0.2f, -0.2f, 0.0f));
        const auto start = Clock::now();
        editor->PutInNearCell(part);
        editor->data->Initialize(gr::Construction::Instance->GetParts());
        editor->data->Save();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.Add(seconds);
        if (part->GetCell() != cells[next]) {
            state.SkipWithError("the drop did not land");
            break;
        }
        next ^= 1;
        game.AfterWrite();
    }
    samples.Report(state);
}
BENCHMARK(BM_DropAndSave)->Arg(4)->Arg(24)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A block bought into the first free cell. Between purchases the part is taken away again, a
// frame runs so it is really gone, and the balance is restored; the price keeps rising as in play.
void BM_ShopPurchase(benchmark::State& state) {
    BuildScene game(int(state.range(0)));
    gr::DropItem* item = nullptr;
    if (game.Ok())
        for (gr::Object* root : game.Host().GetScene().Roots())
            for (gr::DropItem* d : root->GetComponentsInChildren<gr::DropItem>(true))
                if (d->itemName == "block") item = d;
    if (!item) {
        state.SkipWithError("no block item in the shop");
        return;
    }
    gr::CoinsManager* wallet = gr::CoinsManager::Instance.Get();
    wallet->Earn(1000000000);
    Samples samples;
    for (auto _ : state) {
        gr::Cell* cell = gr::Graph::GetNoOccupiedCell();
        const int coins = wallet->GetCoins();
        const auto start = Clock::now();
        item->OnClick();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.Add(seconds);
        gr::BodyPart* bought = cell->GetBodyPart();
        if (!bought || wallet->GetCoins() >= coins) {
            state.SkipWithError("the purchase did not happen");
            break;
        }
        gr::Construction::Instance->RemovePart(bought);
        bought->DestroyPart();
        wallet->Earn(coins - wallet->GetCoins());
        game.Host().Frame(BuildScene::kFrame);
        game.AfterWrite();
    }
    samples.Report(state);
}
BENCHMARK(BM_ShopPurchase)->Arg(4)->Arg(24)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
