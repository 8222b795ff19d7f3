#pragma once
#include <string>
#include <vector>

#include "engine/render/ParticleEmitter.h"

namespace gr {

// Particle effects a ParticleSystem can name in its `preset` field. Game code registers its effects
// at start; registering a name again replaces it.
class ParticlePresets {
public:
    static void Register(const std::string& name, ParticleSettings settings);
    // Null for a name nobody registered.
    static const ParticleSettings* Find(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace gr
