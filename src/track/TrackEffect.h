#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/render/ParticleEmitter.h"

namespace gr {

// Gives the particle system on this object one of the track objects' looks at creation: "dust"
// (a fallen enemy), "splinters" (a broken prop), "coinBurst" (a collected coin) or "snow" (falling
// snow, played at once). List it after the ParticleSystem.
class TrackEffect : public Component {
public:
    std::string effect;

    static void Fields(FieldTable<TrackEffect>& t) { t.Field("effect", &TrackEffect::effect); }

    void Awake() override;

    // The settings of a named look; false for a name it does not know.
    static bool Settings(const std::string& name, ParticleSettings& out);
};

}  // namespace gr
