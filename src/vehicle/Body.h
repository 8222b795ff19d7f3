#pragma once
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "build/BodyPart.h"
#include "engine/render/ParticleSystem.h"

namespace gr {

// The block: the frame of the vehicle. Blocks hold the vehicle together (one fixed joint to each
// neighbouring block) and keep it alive; a block whose strength is not above zero breaks off at
// the first contact that begins with an impulse longer than kBreakImpulse.
class Body : public BodyPart {
public:
    static constexpr float kBreakImpulse = 10.0f;

    Ref<ParticleSystem> destroyEffect;
    float strength = 0.0f;
    // World rotation when the block was last joined.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool isDetuched = false;

    static void Fields(FieldTable<Body>& t) {
        AddFields(t);
        t.Field("destroyEffect", &Body::destroyEffect).Field("strength", &Body::strength)
            .Field("isDetuched", &Body::isDetuched);
    }

    // One new fixed joint to each part, in order; joints already there stay.
    void Connect(const std::vector<BodyPart*>& parts);
    void Connect(const std::vector<Body*>& parts);
    // Replaces the first fixed joint (if any) by one to `part`.
    void Connect(BodyPart* part);
    // Breaks the block off the vehicle unless its strength is above zero; `damage` is not used.
    void TakeDamage(float damage);

    void ReturnToCell() override;
    void Launch() override;
    void Construct() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace gr
