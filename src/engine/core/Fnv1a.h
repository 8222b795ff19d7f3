#pragma once
#include <cstddef>
#include <cstdint>

namespace gr {

// 64-bit FNV-1a: a quick, stable hash for cache keys and checksums of files we wrote ourselves
// (not for anything an attacker chooses). Pass the previous result as `hash` to hash in pieces.
inline std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t hash = 1469598103934665603ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace gr
