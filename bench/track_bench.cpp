// Cost of a track crowded with what a drive leaves behind: ten dead enemies whose limbs tumble
// free, ten broken props whose pieces lie about, and a twelve-plank bridge with the fullest
// vehicle the grid holds (50 parts) standing on it.
//
// EngineStep is one physics step as the game runs it (the physics system's step with its pose
// syncing, joint-break, contact and trigger notifications). RawStep is the same world built
// directly in Bullet from the engine's own bodies, enabled colliders, ground pieces and joints
// (support/RawBulletWorld.h): their ratio is the cost of our layer. Every iteration builds a
// fresh scene, lets each world run 150 steps (3 s, time for settled pieces to fall asleep in
// both) and times the next 100.
//
// WorldOnlyStep is the engine's physics world alone, without the scene around it.
// BusiestFrame runs whole frames of 1/60 s of that scene (Update on every component, the fixed
// steps that fall in the frame, building the frame for the null renderer) and reports their CPU
// time: median, 99th percentile and the worst.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "build/BodyPart.h"
#include "game/GameManager.h"
#include "support/BenchGame.h"
#include "support/BenchSupport.h"
#include "support/RawBulletWorld.h"
#include "track/Bridge.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/Track.h"

namespace {

using namespace gr;
using gr::bench::BenchGame;
using gr::bench::RawBulletWorld;

constexpr int kSettleFrames = 120;
// Steps each world runs before the timed ones: a world built afresh (the raw one) starts without
// its contacts' warm start, and its pieces must come to rest again before they may sleep.
constexpr int kWarmUpSteps = 150;
constexpr int kMeasuredSteps = 100;
constexpr float kBridgeFrom = -6.5f, kBridgeTo = 5.5f;  // under the build grid, where the vehicle drops

// Flat ground at 0.4 with the bridge's gap under the vehicle.
std::string BenchTrackJson() {
    // fmt reads doubled braces as literal ones, so only the two single pairs take values and the
    // gap comes out as [[-6.5, 5.5]].
    return fmt::format(R"({{"name": "BenchTrack", "components": [{{"type": "Track",
        "profile": [[-30, 0.4], [80, 0.4]], "gaps": [[{}, {}]]}}]}})",
                       kBridgeFrom, kBridgeTo);
}

class GameWorld : public BenchGame {
public:
    GameWorld() {
        if (!loaded) return;
        BuildTrack();
        Frame();
        GameManager::Instance->Ready();
        Frame();
        for (Enemy* e : enemies) e->Die();
        for (DestroyObject* p : props) p->Broke();
        for (int i = 0; i < kSettleFrames; ++i) Frame();
        ok = PartCount() == 50 && enemies.size() == 10 && props.size() == 10 && bridge && bridge->joints.size() == 12;
    }

    // Lowest point of the vehicle's blocks: on the bridge while it holds.
    float VehicleY() {
        // The starting value lies far above the track, so the first part replaces it. It would
        // come back unchanged only for a vehicle without parts, which ok rules out. Positions are
        // part origins, not the bottoms of their shapes.
        float y = 1e9f;
        for (BodyPart* part : Construction::Instance->GetParts()) y = std::min(y, part->GetTransform().Position().y);
        return y;
    }

    std::vector<Enemy*> enemies;
    std::vector<DestroyObject*> props;
    Bridge* bridge = nullptr;
    bool ok = false;

private:
    void BuildTrack() {
        HideLevel();
        InstantiateJson("bench/track", BenchTrackJson());
        const std::string bridgeJson = fmt::format(R"({{"template": "track/Bridge", "position": [{}, 0.4, 0],
            "overrides": {{"BridgeBuilder": {{"planks": 12, "length": {}}}}}}})",
                                                   kBridgeFrom, kBridgeTo - kBridgeFrom);
        if (Object* b = InstantiateJson("bench/bridge", bridgeJson)) bridge = b->GetComponent<Bridge>();
        const char* kinds[] = {"track/Crate", "track/Barrel", "track/Fence"};
        for (int i = 0; i < 10; ++i) {
            if (Object* e = Place("track/Enemy", {8.0f + 2.5f * float(i), 0.4f, -1.5f})) enemies.push_back(e->GetComponent<Enemy>());
            if (Object* p = Place(kinds[i % 3], {9.0f + 2.5f * float(i), 0.4f, i % 3 == 2 ? 0.0f : 1.5f}))
                props.push_back(p->GetComponent<DestroyObject>());
        }
    }
};

using RawWorld = RawBulletWorld;

void SetStepCounters(benchmark::State& state) {
    // Yields the time of one step: the 100 steps are multiplied by the iterations, divided by the
    // elapsed time and inverted. Ten iterations taking 1 s in all give 1 / 1000 s, or 1 ms.
    state.counters["step"] =
        benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineStep(benchmark::State& state) {
    float vehicleY = 0.0f;
    int contacts = 0, sleeping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) game->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) game->Step();
        state.PauseTiming();
        vehicleY = game->VehicleY();
        contacts = int(game->physics.World().Contacts().size());
        sleeping = game->SleepingBodies();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["vehicleY"] = vehicleY;
    state.counters["contacts"] = contacts;
    state.counters["sleeping"] = sleeping;
}

// The engine's world alone (Bullet with the layer's contact and trigger tracking), without the
// scene's pose syncing and notifications: splits the layer's cost between the two.
void WorldOnlyStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) game->physics.World().Step(BenchGame::kStep);
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) game->physics.World().Step(BenchGame::kStep);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
}

void RawStep(benchmark::State& state) {
    int bodies = 0, joints = 0, sleeping = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        auto raw = std::make_unique<RawWorld>(game->scene, game->physics.World(), BenchGame::kStep);
        for (int i = 0; i < kWarmUpSteps; ++i) raw->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) raw->Step();
        state.PauseTiming();
        bodies = raw->BodyCount();
        joints = raw->JointCount();
        sleeping = raw->SleepingCount();
        raw.reset();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    state.counters["sleeping"] = sleeping;
}

// CPU time of this thread, s: unlike the wall clock it leaves out the time other programs on a
// loaded machine held the core.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Frames of 1/60 s timed one by one in CPU time: five of every six run one physics step, the
// sixth none.
void BusiestFrame(benchmark::State& state) {
    constexpr int kFrames = 120;
    gr::bench::Samples frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            const double start = ThreadCpuSeconds();
            game->Frame();
            frames.Add(ThreadCpuSeconds() - start);
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    frames.Report(state);
}

}  // namespace

// The iteration count is fixed because the library would otherwise choose it from the measured
// time alone, without regard to the costly untimed scene building. Ten iterations make 1000 timed
// steps.
BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(WorldOnlyStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(RawStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
