#pragma once
#include <cstdint>

#include "engine/render/Renderer.h"

namespace gr {

// Draws nothing; counts what it was asked to draw, for headless runs and tests.
class NullRenderer : public Renderer {
public:
    explicit NullRenderer(glm::ivec2 surfaceSize = {1280, 720}) : surfaceSize_(surfaceSize) {}

    void Draw(const FrameDesc& frame) override;
    // Headless runs have no pixels: logs once and returns false.
    bool Screenshot(const std::string& path) override;
    glm::ivec2 SurfaceSize() const override { return surfaceSize_; }
    void SetSurfaceSize(glm::ivec2 size) { surfaceSize_ = size; }

    std::uint64_t FrameCount() const { return frames_; }
    // Items of the last frame; draws naming an unregistered or empty mesh count as skipped.
    std::size_t LastMeshDraws() const { return lastMeshDraws_; }
    std::size_t LastSkippedDraws() const { return lastSkipped_; }
    std::size_t LastParticles() const { return lastParticles_; }
    std::size_t LastOverlayItems() const { return lastOverlay_; }
    std::uint64_t TotalMeshDraws() const { return totalMeshDraws_; }
    // A copy of the last frame, so tests can look at what would have been drawn.
    const FrameDesc& LastFrame() const { return lastFrame_; }
    void SetKeepLastFrame(bool keep) { keepLastFrame_ = keep; }

private:
    glm::ivec2 surfaceSize_;
    std::uint64_t frames_ = 0;
    std::size_t lastMeshDraws_ = 0;
    std::size_t lastSkipped_ = 0;
    std::size_t lastParticles_ = 0;
    std::size_t lastOverlay_ = 0;
    std::uint64_t totalMeshDraws_ = 0;
    bool keepLastFrame_ = true;
    bool reportedUnknownMesh_ = false;
    bool reportedScreenshot_ = false;
    FrameDesc lastFrame_;
};

}  // namespace gr
