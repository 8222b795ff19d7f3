#pragma once
#include "engine/audio/AudioBackend.h"
#include "engine/core/Scene.h"

namespace gr {

// Moves the backend on once per frame in real time, so a paused game (time scale 0) still
// releases finished voices and a headless run ends clips on time.
class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(AudioBackend& backend) : backend_(backend) {}
    void LateUpdate(Scene& scene) override { backend_.Update(scene.GetTime().unscaledDeltaTime); }

private:
    AudioBackend& backend_;
};

}  // namespace gr
