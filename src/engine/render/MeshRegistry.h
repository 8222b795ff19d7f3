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
// buffers in a vector; a replaced mesh keeps its id and gets a new version, which tells the backend
// to upload it again. A mesh made for one scene load (the track) is removed when its owner goes:
// its id is handed out again by a later Add, with a version no earlier mesh had, so the backend
// reuses the id's buffers for the new mesh and memory stays flat however often levels load.
class MeshRegistry {
public:
    MeshId Add(Mesh mesh, std::string name = {});
    // Returns false (and logs) for an unknown id.
    bool Replace(MeshId id, Mesh mesh);
    // Frees the mesh; the id is unknown until Add hands it out again. Unknown ids are ignored.
    void Remove(MeshId id);
    const Mesh* Get(MeshId id) const;
    // The name it was added under; empty for an unknown id.
    const std::string& Name(MeshId id) const;
    std::uint32_t Version(MeshId id) const;
    // kInvalidMesh when no mesh has that name; names need not be unique (first one wins).
    MeshId Find(const std::string& name) const;
    bool Contains(MeshId id) const { return id != kInvalidMesh && id <= entries_.size() && entries_[id - 1].live; }
    // Registered, well formed and not empty: what a backend may draw.
    bool Drawable(MeshId id) const { return Contains(id) && entries_[id - 1].drawable; }
    // Meshes registered and not removed.
    std::size_t Count() const { return entries_.size() - free_.size(); }
    MeshId MaxId() const { return static_cast<MeshId>(entries_.size()); }
    // Makes this registry the same as `source` (ids, names, versions, what Add hands out next),
    // copying only the meshes whose version differs: a reader on another thread keeps a copy of
    // its own and brings it up to date at each hand-over, which in a steady frame copies nothing.
    void CopyChangesFrom(const MeshRegistry& source);

private:
    struct Entry {
        Mesh mesh;
        std::string name;
        std::uint32_t version = 1;
        bool drawable = false;
        bool live = true;
    };
    std::vector<Entry> entries_;
    std::vector<MeshId> free_;
    std::uint32_t lastVersion_ = 0;
};

}  // namespace gr
