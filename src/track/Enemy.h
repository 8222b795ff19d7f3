#pragma once
#include <glm/vec3.hpp>

#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "track/Ragdoll.h"

namespace gr {

// A figure standing on the track. Anything but the ground striking its own collider (the first
// collider on this object) faster than kKillSpeed kills it once: sound, animation off, own
// collider off, 10 coins, and the ragdoll's limbs fall free.
class Enemy : public Component {
public:
    static constexpr float kKillSpeed = 5.0f;
    static constexpr int kReward = 10;

    Ref<SoundSource> source;
    Ref<Animator> animator;
    Ref<Ragdoll> ragdoll;
    // The dust puff of the fall; optional.
    Ref<ParticleSystem> effect;
    bool isDie = false;
    // Normal of the first point of the latest continuing contact with the ground.
    glm::vec3 normal{0.0f};

    static void Fields(FieldTable<Enemy>& t);

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

    void Die();
    // `direction` without its part along `normal`; neither vector is normalised.
    glm::vec3 Project(const glm::vec3& direction) const;
};

}  // namespace gr
