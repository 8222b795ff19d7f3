#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Font.h"
#include "engine/render/FrameDesc.h"
#include "engine/render/MeshRegistry.h"

namespace gr {

// Draws frame descriptions. Meshes are registered once (the registry lives here, so every backend
// sees the same ids); text uses the font given to SetFont. The frame's camera should have the
// renderer's SurfaceSize as its viewport, so that WorldToScreen matches what is drawn.
class Renderer {
public:
    virtual ~Renderer() = default;

    MeshId RegisterMesh(Mesh mesh, std::string name = {}) { return meshes_.Add(std::move(mesh), std::move(name)); }
    bool ReplaceMesh(MeshId id, Mesh mesh) { return meshes_.Replace(id, std::move(mesh)); }
    // For meshes made for one scene load: their owner releases them when it goes.
    void ReleaseMesh(MeshId id) { meshes_.Remove(id); }
    const MeshRegistry& Meshes() const { return meshes_; }

    void SetFont(std::shared_ptr<const Font> font) { font_ = std::move(font); }
    const Font* GetFont() const { return font_.get(); }

    virtual void Draw(const FrameDesc& frame) = 0;
    // Writes the last drawn frame as a PNG; false (with a log line) when it cannot.
    virtual bool Screenshot(const std::string& path) = 0;
    // Size of the drawing surface in pixels.
    virtual glm::ivec2 SurfaceSize() const = 0;

protected:
    MeshRegistry meshes_;
    std::shared_ptr<const Font> font_;
};

}  // namespace gr
