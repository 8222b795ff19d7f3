#pragma once
#include <algorithm>
#include <limits>

namespace gr {

// Counters that stop at int's limits instead of overflowing (undefined behaviour for int).
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace gr
