// The real program as a player's device starts it: each iteration spawns the game binary.
// "Cold" runs start on an empty data folder, so the clip and font caches are built first; "warm"
// runs reuse a folder that an earlier run filled. A run that does not end with status 0 (a signal
// included) stops the benchmark with an error.
//   BM_Headless:   --headless --frames 1: start to the first frame (announced on stdout);
//                  to_exit_ms counts the exit too                                 goal 50 ms
//   BM_Offscreen:  a window on SDL's offscreen driver, the GL renderer: start to the
//                  first drawn and presented frame; to_exit_ms likewise           goal 150 ms
//   BM_Level1Drive: --automation: START, hold the drive key until level 1 is won,
//                  quit                                                           goal 150 ms
//   BM_StartPhases: the same start inside this process, phase by phase (store, services with
//                  clips and font, scene, first frame); what the headless figure has on top of
//                  their sum is the process itself: loading libraries, exit.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/BenchSupport.h"
#include "support/HostDrive.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The process with stdin and stdout on pipes (stderr goes nowhere: the log is in the data dir).
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) envText.emplace_back(*e);
        for (const std::string& e : extraEnv) envText.push_back(e);
        std::vector<char*> envp;
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = fdopen(in[1], "w");
        fromChild_ = fdopen(out[0], "r");
    }
    ~Child() {
        CloseInput();
        if (fromChild_) fclose(fromChild_);
        std::free(buffer_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Started() const { return pid_ > 0 && toChild_ && fromChild_; }
    void Send(const std::string& line) {
        std::fputs((line + "\n").c_str(), toChild_);
        std::fflush(toChild_);
    }
    // One reply line; empty at the end of the output. Read a line at a time: the state reports
    // are kilobytes each, and reading them a character at a time put the harness's own time into
    // the figure.
    std::string Line() {
        const ssize_t n = getline(&buffer_, &capacity_, fromChild_);
        if (n <= 0) return std::string();
        return std::string(buffer_, std::size_t(buffer_[n - 1] == '\n' ? n - 1 : n));
    }
    void CloseInput() {
        if (toChild_) fclose(toChild_);
        toChild_ = nullptr;
    }
    // True when the process exited by itself with status 0.
    bool ExitedCleanly() {
        CloseInput();
        int status = 0;
        waited_ = waitpid(pid_, &status, 0) == pid_;
        return waited_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    FILE* toChild_ = nullptr;
    FILE* fromChild_ = nullptr;
    char* buffer_ = nullptr;  // getline's, kept between lines
    std::size_t capacity_ = 0;
};

std::vector<std::string> Args(const std::string& dataDir, std::vector<std::string> rest) {
    std::vector<std::string> args{GR_GAME_BINARY, "--data-dir", dataDir};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

const std::vector<std::string> kOffscreenEnv{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

// How a run went: whether it ended with status 0, and when it announced its first frame.
struct Run {
    bool ok = false;
    std::optional<Clock::time_point> firstFrame;
};

Run FirstFrameThenExit(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    Run run;
    Child child(args, env);
    if (!child.Started()) return run;
    if (child.Line() == "first frame") run.firstFrame = Clock::now();
    run.ok = child.ExitedCleanly() && run.firstFrame.has_value();
    return run;
}

// One headless frame, then exit.
Run Headless(const std::string& dir) {
    return FirstFrameThenExit(Args(dir, {"--headless", "--frames", "1", "--announce-first-frame"}), {});
}

// One frame drawn by the GL renderer into an offscreen window.
Run Offscreen(const std::string& dir) {
    return FirstFrameThenExit(Args(dir, {"--frames", "1", "--announce-first-frame"}), kOffscreenEnv);
}

// START, the drive key held, frames in short bursts until the state says the level is won.
bool DriveToTheWin(const std::string& dir) {
    Child child(Args(dir, {"--headless", "--automation", "--level", "0"}), kOffscreenEnv);
    if (!child.Started()) return false;
    // START works once the scene has run a frame.
    child.Send(R"({"cmd":"frames","n":1})");
    child.Send(R"({"cmd":"start"})");
    child.Send(R"({"cmd":"drive","hold":true})");
    for (int i = 0; i < 3; ++i)
        if (child.Line().find(R"("ok":true)") == std::string::npos) return false;
    bool won = false;
    for (int burst = 0; burst < 200 && !won; ++burst) {
        child.Send(R"({"cmd":"frames","n":15})");
        child.Send(R"({"cmd":"state"})");
        if (child.Line().find(R"("ok":true)") == std::string::npos) return false;
        const std::string state = child.Line();
        if (state.empty()) return false;
        won = state.find(R"("isVictory":true)") != std::string::npos;
        if (state.find(R"("isDefeat":true)") != std::string::npos) return false;
    }
    child.Send(R"({"cmd":"quit"})");
    return won && child.ExitedCleanly();
}

Run Level1Drive(const std::string& dir) { return Run{DriveToTheWin(dir), std::nullopt}; }

// The figure is the time to the first frame where the run announces it, else to the exit.
template <Run (*Play)(const std::string&)>
void Timed(benchmark::State& state, bool cold, double goalMs) {
    gr::bench::BenchDir warmDir;
    if (!cold && !Play(warmDir.Path()).ok) return state.SkipWithError("the game failed its first run");
    double toExit = 0.0;
    for (auto _ : state) {
        gr::bench::BenchDir coldDir;
        const std::string& dir = cold ? coldDir.Path() : warmDir.Path();
        const auto t0 = Clock::now();
        const Run run = Play(dir);
        const auto t1 = Clock::now();
        if (!run.ok) return state.SkipWithError("the game did not end with status 0");
        state.SetIterationTime(std::chrono::duration<double>(run.firstFrame.value_or(t1) - t0).count());
        toExit += std::chrono::duration<double, std::milli>(t1 - t0).count();
    }
    state.counters["goal_ms"] = goalMs;
    state.counters["to_exit_ms"] = toExit / double(state.iterations());
}

void BM_Headless(benchmark::State& state) { Timed<Headless>(state, state.range(0) == 1, 50.0); }
void BM_Offscreen(benchmark::State& state) { Timed<Offscreen>(state, state.range(0) == 1, 150.0); }
void BM_Level1Drive(benchmark::State& state) { Timed<Level1Drive>(state, state.range(0) == 1, 150.0); }

// Warm caches only: a first host fills them.
void BM_StartPhases(benchmark::State& state) {
    gr::bench::BenchDir dir;
    if (!gr::bench::MakeHost(dir.Path())->Start()) return state.SkipWithError("the game did not start");
    double store = 0, services = 0, scene = 0, frame = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<gr::GameHost> host = gr::bench::MakeHost(dir.Path());
        if (!host->Start()) return state.SkipWithError("the game did not start");
        const auto t1 = Clock::now();
        host->Frame(gr::bench::kHostFrame);
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        store += host->StartTimes().store;
        services += host->StartTimes().services;
        scene += host->StartTimes().scene;
        frame += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["store_ms"] = store / n;
    state.counters["services_ms"] = services / n;
    state.counters["scene_ms"] = scene / n;
    state.counters["first_frame_ms"] = frame / n;
}

// Argument 0: warm caches, 1: cold (an empty data folder).
BENCHMARK(BM_Headless)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Offscreen)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartPhases)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Level1Drive)->ArgName("cold")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
