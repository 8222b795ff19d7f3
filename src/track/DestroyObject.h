#pragma once
#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace gr {

// A breakable prop: its own collider (the first on this object) stands for the whole until a
// contact faster than `strength` breaks it into the rigid bodies below it.
class DestroyObject : public Component {
public:
    Ref<SoundSource> source;
    float strength = 0.0f;
    // Splinters or sparks of the break; optional.
    Ref<ParticleSystem> effect;

    static void Fields(FieldTable<DestroyObject>& t) {
        t.Field("source", &DestroyObject::source).Field("strength", &DestroyObject::strength)
            .Field("effect", &DestroyObject::effect);
    }

    void OnCollisionEnter(const Collision& collision) override;
    // Keeps no flag: removing the own collider is what ends further hits.
    void Broke();
};

}  // namespace gr
