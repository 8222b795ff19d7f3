#include "game/FinishArea.h"

#include "engine/core/Object.h"
#include "game/GameManager.h"
#include "engine/render/ParticleSystem.h"
#include "vehicle/Body.h"

namespace gr {

void FinishArea::Fields(FieldTable<FinishArea>& t) { t.Field("confetti", &FinishArea::confetti); }

Ref<FinishArea> FinishArea::Instance;

void FinishArea::OnTriggerEnter(const TriggerContact& contact) {
    Object* other = contact.object.Get();
    if (!other) return;
    Body* body = other->GetComponent<Body>();
    if (!body || body->isDetuched) return;
    if (GameManager::Instance) GameManager::Instance->Victory();
    // Every attached block that arrives gets its confetti, decided level or not.
    if (confetti) confetti->Play();
}

}  // namespace gr
