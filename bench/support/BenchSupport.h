#pragma once
// Shared pieces of the benchmark programs: a temporary data directory and per-call timing with
// percentiles reported as counters.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace gr::bench {

// A fresh directory under the system's temporary folder, removed with the object.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gridrig-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Times calls one by one and reports the median, 99th percentile and worst call in µs: a mean
// hides the rare stall that a player feels.
class Samples {
public:
    template <typename F>
    void Time(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    void Add(double seconds) { micros_.push_back(seconds * 1e6); }
    void Report(benchmark::State& state) {
        if (micros_.empty()) return;
        std::sort(micros_.begin(), micros_.end());
        auto at = [&](double q) { return micros_[static_cast<size_t>(q * static_cast<double>(micros_.size() - 1))]; };
        state.counters["p50_us"] = at(0.50);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = micros_.back();
    }

private:
    std::vector<double> micros_;
};

}  // namespace gr::bench
