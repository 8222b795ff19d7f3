/*
 * Turns physics contacts into a single death. OnCollisionEnter drops ground hits and slow ones and
 * passes the rest to Die, which trades the animated figure for its ragdoll and pays the reward.
 * OnCollisionStay separately records the ground normal that Project reads.
 */
#include "track/Enemy.h"

#include "engine/physics/RigidBody.h"

#include <glm/geometric.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "track/Track.h"
#include "ui/CoinsManager.h"

namespace gr {
namespace {

// A collision whose object no longer resolves counts as not ground, so a fast one still kills.
bool IsGround(const Collision& collision) {
    const Object* other = collision.object.Get();
    return other && other->tag == Track::kGroundTag;
}

}  // namespace

void Enemy::Fields(FieldTable<Enemy>& t) {
    t.Field("source", &Enemy::source).Field("animator", &Enemy::animator).Field("ragdoll", &Enemy::ragdoll)
        .Field("effect", &Enemy::effect);
}

void Enemy::Start() {
    if (Ragdoll* limbs = ragdoll.Get()) limbs->DeactivateWitchCollision();
}

void Enemy::OnCollisionEnter(const Collision& collision) {
    if (IsGround(collision)) return;
    if (glm::length(collision.relativeVelocity) > kKillSpeed) Die();
}

void Enemy::OnCollisionStay(const Collision& collision) {
    // Without contact points the previous normal stays. Until the first ground contact it is zero,
    // and Project then returns its input unchanged.
    if (!IsGround(collision) || collision.contacts.empty()) return;
    normal = collision.contacts[0].normal;
}

void Enemy::Die() {
    // Later hits stop here, so the reward is paid once.
    if (isDie) return;
    if (SoundSource* sound = source.Get()) sound->Play();
    if (ParticleSystem* dust = effect.Get()) dust->Play();
    if (Animator* animation = animator.Get()) animation->SetEnabled(false);
    if (Collider* own = GetObject().GetComponent<Collider>()) own->SetEnabled(false);
    if (CoinsManager* wallet = CoinsManager::Instance.Get()) wallet->Earn(kReward);
    if (Ragdoll* limbs = ragdoll.Get()) limbs->ActivateWitchCollision();
    // A live enemy is kept awake; the body of a dead one may sleep, or its limbs, joined to it,
    // would stay awake for the rest of the level.
    if (RigidBody* body = GetObject().GetComponent<RigidBody>()) body->SetNeverSleep(false);
    isDie = true;
}

// With normal (0, 1, 0), direction (3, 2, 0) becomes (3, 0, 0). The part is removed exactly only
// for a unit normal.
glm::vec3 Enemy::Project(const glm::vec3& direction) const { return direction - normal * glm::dot(direction, normal); }

}  // namespace gr
