#include "engine/render/WeldedMesh.h"

#include <cstring>

namespace gr {
namespace {

constexpr std::size_t kWords = sizeof(WeldedMesh::Corner) / sizeof(std::uint32_t);
static_assert(sizeof(WeldedMesh::Corner) == 7 * sizeof(float), "corners are uploaded as they lie in memory");

// Corners are compared as their bits: consistent with the hash, and no surprises from NaN.
bool SameBits(const WeldedMesh::Corner& a, const WeldedMesh::Corner& b) {
    return std::memcmp(&a, &b, sizeof(WeldedMesh::Corner)) == 0;
}

std::uint64_t HashBits(const WeldedMesh::Corner& c) {
    std::uint32_t words[kWords];
    std::memcpy(words, &c, sizeof(words));
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t w : words) h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
}

}  // namespace

WeldedMesh WeldedMesh::From(const Mesh& mesh) {
    WeldedMesh out;
    out.indices.reserve(mesh.indices.size());
    // Open addressing over a table at most half full; a slot holds a corner's index + 1.
    std::size_t size = 16;
    while (size < 2 * mesh.indices.size()) size *= 2;
    std::vector<std::uint32_t> slots(size, 0);
    for (std::uint32_t i : mesh.indices) {
        const Corner corner{mesh.positions[i], mesh.colors[i]};
        std::size_t slot = std::size_t(HashBits(corner)) & (size - 1);
        while (slots[slot] != 0 && !SameBits(out.corners[slots[slot] - 1], corner)) slot = (slot + 1) & (size - 1);
        if (slots[slot] == 0) {
            out.corners.push_back(corner);
            slots[slot] = std::uint32_t(out.corners.size());
        }
        out.indices.push_back(slots[slot] - 1);
    }
    return out;
}

}  // namespace gr
