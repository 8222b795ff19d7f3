/*
 * Stores each mesh in a vector slot, id n at index n - 1, and keeps removed ids on a stack that
 * Add empties before it grows the vector. Add, Replace and Remove stamp the slot they change from
 * one shared counter. CopyChangesFrom depends on that: it takes equal versions to mean equal
 * slots, so a change made without a new stamp would not reach the copy.
 */
#include "engine/render/MeshRegistry.h"

#include "engine/core/Log.h"

namespace gr {

namespace {

bool CheckDrawable(const Mesh& mesh, const std::string& name) {
    if (mesh.IsValid()) return !mesh.Empty();
    Log::Warning("MeshRegistry: mesh '{}' has mismatched arrays or indices and will not be drawn", name);
    return false;
}

}  // namespace

MeshId MeshRegistry::Add(Mesh mesh, std::string name) {
    // Must come before the moves below, which take the mesh and name it reads. A malformed mesh is
    // still stored and gets an id.
    const bool drawable = CheckDrawable(mesh, name);
    Entry entry{std::move(mesh), std::move(name), ++lastVersion_, drawable, true};
    if (!free_.empty()) {
        const MeshId id = free_.back();
        free_.pop_back();
        entries_[id - 1] = std::move(entry);
        return id;
    }
    entries_.push_back(std::move(entry));
    return static_cast<MeshId>(entries_.size());
}

bool MeshRegistry::Replace(MeshId id, Mesh mesh) {
    if (!Contains(id)) {
        Log::Warning("MeshRegistry: cannot replace unknown mesh {}", id);
        return false;
    }
    Entry& e = entries_[id - 1];
    e.drawable = CheckDrawable(mesh, e.name);
    e.mesh = std::move(mesh);
    e.version = ++lastVersion_;
    return true;
}

void MeshRegistry::Remove(MeshId id) {
    if (!Contains(id)) return;
    Entry& e = entries_[id - 1];
    // Drops the old mesh and name. A default Entry is live, so both flags have to be cleared after
    // this.
    e = Entry{};
    e.live = false;
    e.drawable = false;
    // The new version carries the removal over to copies.
    e.version = ++lastVersion_;
    free_.push_back(id);
}

void MeshRegistry::CopyChangesFrom(const MeshRegistry& source) {
    // Version 0 is no mesh's: every entry the source has beyond ours is copied.
    Entry never;
    never.version = 0;
    never.live = false;
    // Also shrinks, so both vectors have the same length in the loop.
    entries_.resize(source.entries_.size(), never);
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].version != source.entries_[i].version) entries_[i] = source.entries_[i];
    free_ = source.free_;
    lastVersion_ = source.lastVersion_;
}

const Mesh* MeshRegistry::Get(MeshId id) const { return Contains(id) ? &entries_[id - 1].mesh : nullptr; }

const std::string& MeshRegistry::Name(MeshId id) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return Contains(id) ? entries_[id - 1].name : kNone;
}

std::uint32_t MeshRegistry::Version(MeshId id) const { return Contains(id) ? entries_[id - 1].version : 0; }

MeshId MeshRegistry::Find(const std::string& name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].live && entries_[i].name == name) return static_cast<MeshId>(i + 1);
    }
    return kInvalidMesh;
}

}  // namespace gr
