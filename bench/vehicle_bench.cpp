// Cost of the drive at its worst: the fullest vehicle the grid holds (a wheel under each of the ten
// columns, three rows of blocks, a fan on top of every column: 50 parts, 80 bodies, 144 joints)
// driving over a long row of bumps.
//
// EngineStep is one fixed step as the game runs it: every fixed-step hook (the wheels' and fans'
// torques, thrust and held wheels, the camera's follow, the progress bar), then the physics
// system's step with its pose syncing, joint-break, contact and trigger notifications. RawStep is the same world built
// directly in Bullet from the engine's own bodies, shapes, ground pieces and joints
// (support/RawBulletWorld.h), driven by the same forces: their ratio is the cost of our layer.
// RawStep/engine_rows:1 gives the plain world the engine's solver (the same rows on four lanes), so
// that ratio is the rest of the layer, the solver's inner loop left out. Every
// iteration builds a fresh scene and times the same 100 steps after the same warm-up.
//
// DrivingFrame is a whole frame of the game while the pointer is held: input, Update on every
// component (the vehicle's drive and reference point, the screens), the fixed steps that fall in
// 1/60 s, and building the frame for the (null) renderer.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "build/BodyPart.h"
#include "game/GameManager.h"
#include "support/BenchGame.h"
#include "support/RawBulletWorld.h"
#include "track/Track.h"
#include "vehicle/Fan.h"
#include "vehicle/Wheel.h"

namespace {

using namespace gr;
using gr::bench::BenchGame;
using gr::bench::RawBulletWorld;

constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 100;

// 400 m of bumps 0.3 m high every 3 m: the vehicle never runs out of them.
std::string BumpyTrackJson() {
    std::string profile = "[-20, 0.4], [8, 0.4]";
    for (int bump = 0; bump < 130; ++bump) {
        const float x0 = 8.0f + float(bump) * 3.0f;
        for (int i = 1; i <= 10; ++i) {
            const float t = float(i) / 10.0f;
            profile += fmt::format(", [{}, {}]", x0 + 2.5f * t, 0.4f + 0.15f * (1.0f - std::cos(6.2831853f * t)));
        }
        profile += fmt::format(", [{}, 0.4]", x0 + 3.0f);
    }
    return R"({"name": "BenchTrack", "components": [{"type": "Track", "profile": [)" + profile + "]}]}";
}

// The game scene with the fullest vehicle on the bumps, the drive held down.
class GameWorld : public BenchGame {
public:
    GameWorld() {
        if (!loaded) return;
        HideLevel();
        InstantiateJson("bench/track", BumpyTrackJson());
        Frame();
        GameManager::Instance->Ready();
        input.InjectKey(Key::W, true);
        Frame();  // the drive input reaches every wheel and fan
        ok = PartCount() == 50;
    }

    // How far the vehicle got: the mean x of its bodies.
    float MeanX() {
        float sum = 0.0f;
        int n = 0;
        for (RigidBody* rb : scene.Find("Vehicle")->GetComponentsInChildren<RigidBody>(true)) {
            sum += rb->GetTransform().Position().x;
            ++n;
        }
        return n ? sum / float(n) : 0.0f;
    }

    bool ok = false;
};

// The plain-Bullet world with the game's drive: every wheel turned and every fan pushing.
class RawWorld : public RawBulletWorld {
public:
    RawWorld(GameWorld& game, bool engineRows)
        : RawBulletWorld(game.scene, game.physics.World(), BenchGame::kStep, engineRows) {
        for (BodyPart* part : Construction::Instance->GetParts()) {
            if (auto* w = dynamic_cast<Wheel*>(part))
                wheels.push_back({BodyOf(part->Rigidbody()), BodyOf(w->wheelRb.Get()), w->torqueDirection * w->speed});
            if (auto* f = dynamic_cast<Fan*>(part))
                fans.push_back({BodyOf(part->Rigidbody()), BodyOf(f->fanRb.Get()), f->flowDirection, f->force, f->fanSpeed});
        }
    }

    [[gnu::noinline]] void Drive() {
        for (const DrivenWheel& w : wheels) {
            const btQuaternion part = w.mount->getWorldTransform().getRotation();
            const btVector3 torque = quatRotate(part, Bt(w.torque));
            w.hub->applyTorque(quatRotate(w.hub->getWorldTransform().getRotation(), torque));
        }
        for (const DrivenFan& f : fans) {
            f.body->applyCentralForce(quatRotate(f.body->getWorldTransform().getRotation(), Bt(f.flow)) * f.force);
            f.propeller->applyTorque(quatRotate(f.propeller->getWorldTransform().getRotation(), Bt(f.flow)) * f.spin);
        }
        Step();
    }

    bool ok() const {
        for (const DrivenWheel& w : wheels)
            if (!w.mount || !w.hub) return false;
        for (const DrivenFan& f : fans)
            if (!f.body || !f.propeller) return false;
        return !wheels.empty() && !fans.empty();
    }

private:
    struct DrivenWheel {
        btRigidBody* mount;
        btRigidBody* hub;
        glm::vec3 torque;
    };
    struct DrivenFan {
        btRigidBody* body;
        btRigidBody* propeller;
        glm::vec3 flow;
        float force, spin;
    };
    std::vector<DrivenWheel> wheels;
    std::vector<DrivenFan> fans;
};

void SetStepCounters(benchmark::State& state) {
    state.counters["step"] =
        benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineStep(benchmark::State& state) {
    int parts = 0, contacts = 0;
    float x = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) game->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) game->Step();
        state.PauseTiming();
        parts = game->PartCount();
        x = game->MeanX();
        contacts = int(game->physics.World().Contacts().size());
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["parts"] = parts;
    state.counters["x"] = x;
    state.counters["contacts"] = contacts;
}

void RawStep(benchmark::State& state) {
    int bodies = 0, joints = 0;
    float x = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        auto raw = std::make_unique<RawWorld>(*game, state.range(0) != 0);
        if (!raw->ok()) {
            state.SkipWithError("the plain-Bullet world lacks a wheel or fan body");
            break;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) raw->Drive();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) raw->Drive();
        state.PauseTiming();
        bodies = raw->BodyCount();
        joints = raw->JointCount();
        x = raw->MeanX();
        raw.reset();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    state.counters["x"] = x;
}

// Frames of 1/60 s: five of every six run one physics step, the sixth none.
void DrivingFrame(benchmark::State& state) {
    constexpr int kFrames = 120;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        for (int i = 0; i < 60; ++i) game->Frame();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) game->Frame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RawStep)->ArgName("engine_rows")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DrivingFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
