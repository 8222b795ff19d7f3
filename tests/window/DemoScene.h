#pragma once
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/FrameDesc.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

namespace gr {

// A representative frame of the game's look: track, vehicle, figure, coins, finish, particles
// and a screen overlay. Tests assert on the places it names; people look at its screenshot.
class DemoScene {
public:
    explicit DemoScene(Renderer& renderer);
    FrameDesc Build(glm::ivec2 surface);

    // Where a few things are, for assertions.
    glm::vec3 redBlockCentre{0.0f};
    glm::vec3 blueBlockCentre{0.0f};
    PixelRect progressTrack;  // a plain rect in the overlay
    glm::vec4 progressTrackColor{0.0f};
    PixelRect levelTextBox;
    glm::vec2 openSkyPixel{0.0f};

private:
    void AddWorld(FrameDesc& f);
    void AddOverlay(FrameDesc& f, glm::ivec2 surface);

    MeshId track_, block_, wheel_, propeller_, figure_, coin_, arch_, rock_, flag_;
    std::vector<ParticleEmitter> emitters_;
};

}  // namespace gr
