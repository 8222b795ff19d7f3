#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace gr {

using MeshId = std::uint32_t;
inline constexpr MeshId kInvalidMesh = 0;

// Meshes are registered once and drawn by id. Ids are dense from 1 so a backend can keep its GPU
// buffers in a vector; a replaced mesh keeps its id and bumps its version, which tells the backend
// to upload it again.
class MeshRegistry {
public:
    MeshId Add(Mesh mesh, std::string name = {});
    // Returns false (and logs) for an unknown id.
    bool Replace(MeshId id, Mesh mesh);
    const Mesh* Get(MeshId id) const;
    std::uint32_t Version(MeshId id) const;
    // kInvalidMesh when no mesh has that name; names need not be unique (first one wins).
    MeshId Find(const std::string& name) const;
    bool Contains(MeshId id) const { return id != kInvalidMesh && id <= entries_.size(); }
    // Registered, well formed and not empty: what a backend may draw.
    bool Drawable(MeshId id) const { return Contains(id) && entries_[id - 1].drawable; }
    std::size_t Count() const { return entries_.size(); }
    MeshId MaxId() const { return static_cast<MeshId>(entries_.size()); }

private:
    struct Entry {
        Mesh mesh;
        std::string name;
        std::uint32_t version = 1;
        bool drawable = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace gr
