/*
 * Turns the coin about its own y axis each physics step and, on the first contact with a tagged
 * object, pays, starts the effects and hides the look, while the object itself lives on until the
 * delayed destroy.
 */
#include "track/Coins.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "ui/CoinsManager.h"

namespace gr {

void Coins::FixedUpdate() {
    Transform& t = GetTransform();
    t.localRotation = t.localRotation * glm::angleAxis(glm::radians(kSpinDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void Coins::OnTriggerEnter(const TriggerContact& contact) {
    const Object* other = contact.object.Get();
    // More tagged parts can enter while the hidden coin waits to be destroyed; the flag keeps them
    // from being paid again.
    if (!other || other->tag != kCollectorTag || isCollected) return;
    Collect();
    isCollected = true;
}

void Coins::Collect() {
    if (CoinsManager* wallet = CoinsManager::Instance.Get()) wallet->Earn(count);
    if (SoundSource* sound = source.Get()) sound->Play();
    if (ParticleSystem* burst = effect.Get()) burst->Play();
    if (MeshRenderer* look = GetObject().GetComponent<MeshRenderer>()) look->enabled = false;
    Invoke(kDestroyDelay, [this] { GetScene().Destroy(&GetObject()); });
}

}  // namespace gr
