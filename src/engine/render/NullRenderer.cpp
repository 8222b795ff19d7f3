/*
 * Tallies what a frame asks for instead of drawing it, splitting mesh draws into counted and
 * skipped by what the mesh registry reports as drawable.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"

namespace gr {

void NullRenderer::Draw(const FrameDesc& frame) {
    ++frames_;
    lastMeshDraws_ = 0;
    lastSkipped_ = 0;
    for (const MeshDraw& d : frame.meshes) {
        if (meshes_.Drawable(d.mesh)) {
            ++lastMeshDraws_;
        } else {
            ++lastSkipped_;
            // One warning per renderer, so a bad mesh repeated every frame cannot flood the log;
            // later ones are only counted.
            if (!reportedUnknownMesh_) {
                reportedUnknownMesh_ = true;
                Log::Warning("Renderer: draw of unregistered or empty mesh {} skipped", d.mesh);
            }
        }
    }
    totalMeshDraws_ += lastMeshDraws_;
    lastParticles_ = frame.particles.size();
    lastOverlay_ = frame.overlay.size();
    // With keeping switched off, the frame stored earlier stays in place.
    if (keepLastFrame_) lastFrame_ = frame;
}

bool NullRenderer::Screenshot(const std::string& path) {
    if (!reportedScreenshot_) {
        reportedScreenshot_ = true;
        Log::Warning("Renderer: no pixels to write to {} without a window", path);
    }
    return false;
}

}  // namespace gr
