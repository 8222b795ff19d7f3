#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Four interleaved FNV-1a lanes over 64-bit words, folded with the tail bytes at the end: for
// megabytes (music samples, a font file), where a byte at a time took longer than reading them.
// Any changed word still changes its lane. Not the same value as Fnv1a over the same bytes.
inline std::uint64_t Fnv1aWords(const void* data, std::size_t size) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t lanes[4] = {Fnv1a(nullptr, 0), Fnv1a("1", 1), Fnv1a("2", 1), Fnv1a("3", 1)};
    std::size_t i = 0;
    for (; i + sizeof lanes <= size; i += sizeof lanes) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i + std::size_t(k) * sizeof word, sizeof word);
            lanes[k] = (lanes[k] ^ word) * kPrime;
        }
    }
    return Fnv1a(bytes + i, size - i, Fnv1a(lanes, sizeof lanes));
}

}  // namespace gr
