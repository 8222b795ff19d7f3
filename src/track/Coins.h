#pragma once
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace gr {

// A coin on the track: spins a degree per physics step and pays `count` into the wallet the first
// time a vehicle part enters its trigger, then vanishes; the object goes kDestroyDelay later so
// the pick-up sound can play out.
class Coins : public Component {
public:
    static constexpr const char* kCollectorTag = "BodyPart";
    static constexpr float kSpinDegrees = 1.0f;
    static constexpr float kDestroyDelay = 1.0f;

    Ref<SoundSource> source;
    int count = 0;
    bool isCollected = false;
    // The sparkle of the pick-up; optional.
    Ref<ParticleSystem> effect;

    static void Fields(FieldTable<Coins>& t) {
        t.Field("source", &Coins::source).Field("count", &Coins::count).Field("effect", &Coins::effect);
    }

    void FixedUpdate() override;
    void OnTriggerEnter(const TriggerContact& contact) override;
    // Pays, sounds and removes the coin; neither reads nor sets isCollected.
    void Collect();
};

}  // namespace gr
