#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gr {
namespace {

template <typename T>
void Purge(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r || r->IsDestroyPending(); }),
               list.end());
}

// Calls fn on every live, enabled component of the object; a snapshot, since hooks may add more.
template <typename Fn>
void ForEachReceiver(Object& object, Fn fn) {
    std::vector<Ref<Component>> receivers;
    for (auto& c : object.Components()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && !c->IsDestroyPending() && c->IsActiveAndEnabled()) fn(*c);
}

Collider* ColliderOf(PhysicsWorld& world, ColliderHandle h) {
    if (!world.IsValid(h)) return nullptr;
    PhysicsUserData* data = world.UserData(h);
    return data ? static_cast<Collider*>(data->user) : nullptr;
}

// The object that hears about a collider's contacts: its body's object, or its own when static.
Object& ReceiverOf(Collider& c) {
    RigidBody* rb = c.AttachedBody();
    return rb ? rb->GetObject() : c.GetObject();
}

}  // namespace

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Register(RigidBody* body) {
    bodies_.emplace_back(body);
    bodiesSorted_ = false;
}

void PhysicsSystem::Register(Collider* collider) { colliders_.emplace_back(collider); }

void PhysicsSystem::FixedStep(Scene& scene, float dt) {
    SyncBeforeStep();
    world_->Step(dt);
    SyncAfterStep();
    DispatchJointBreaks();
    DispatchContacts();
    DispatchTriggers();
    RemoveFallen(scene);
}

void PhysicsSystem::SyncBeforeStep() {
    Purge(bodies_);
    Purge(colliders_);
    if (!bodiesSorted_) {
        std::stable_sort(bodies_.begin(), bodies_.end(), [](auto& a, auto& b) { return a->Depth() < b->Depth(); });
        bodiesSorted_ = true;
    }
    for (auto& c : colliders_) c->UpdateEnabled();
    for (auto& b : bodies_) {
        b->UpdateEnabled();
        b->SyncFromObject();
    }
}

void PhysicsSystem::SyncAfterStep() {
    for (auto& b : bodies_) b->SyncToObject();
}

void PhysicsSystem::DispatchJointBreaks() {
    for (const JointBreakReport& r : world_->TakeBrokenJoints()) {
        auto* joint = static_cast<Joint*>(r.userData.user);
        if (!joint || joint->IsDestroyPending()) continue;
        joint->Broken();
        JointBreak info{Ref<Component>(joint), r.force};
        Object& owner = joint->GetObject();
        ForEachReceiver(owner, [&](Component& c) { c.OnJointBreak(info); });
        owner.GetScene().Destroy(joint);
    }
}

void PhysicsSystem::SendCollision(const ContactReport& r, bool sideA) {
    Collider* self = ColliderOf(*world_, sideA ? r.colliderA : r.colliderB);
    Collider* other = ColliderOf(*world_, sideA ? r.colliderB : r.colliderA);
    if (!self || !other) return;
    const float sign = sideA ? 1.0f : -1.0f;
    Collision col;
    col.collider.Reset(other);
    col.object.Reset(&other->GetObject());
    col.rigidbody.Reset(other->AttachedBody());
    col.impulse = r.impulse * sign;
    col.relativeVelocity = r.relativeVelocity * sign;
    for (const ContactPointInfo& p : r.points) col.contacts.push_back({p.position, p.normal * sign});
    const bool begin = r.phase == ContactPhase::Begin;
    ForEachReceiver(ReceiverOf(*self), [&](Component& c) {
        if (begin) c.OnCollisionEnter(col);
        else c.OnCollisionStay(col);
    });
}

void PhysicsSystem::DispatchContacts() {
    // Copied: a hook may create or destroy colliders, which must not disturb this walk.
    std::vector<ContactReport> reports(world_->Contacts().begin(), world_->Contacts().end());
    for (const ContactReport& r : reports) {
        SendCollision(r, true);
        SendCollision(r, false);
    }
}

void PhysicsSystem::DispatchTriggers() {
    std::vector<TriggerReport> reports(world_->Triggers().begin(), world_->Triggers().end());
    for (const TriggerReport& r : reports) {
        Collider* trigger = ColliderOf(*world_, r.trigger);
        Collider* other = ColliderOf(*world_, r.other);
        if (!trigger || !other) continue;
        TriggerContact entered{Ref<Component>(other), Ref<Object>(&other->GetObject())};
        ForEachReceiver(trigger->GetObject(), [&](Component& c) { c.OnTriggerEnter(entered); });
        TriggerContact into{Ref<Component>(trigger), Ref<Object>(&trigger->GetObject())};
        ForEachReceiver(ReceiverOf(*other), [&](Component& c) { c.OnTriggerEnter(into); });
    }
}

void PhysicsSystem::RemoveFallen(Scene& scene) {
    // A body that fell through the world is gone for good: its object goes with it.
    for (BodyHandle h : world_->TakeFallenBodies()) {
        PhysicsUserData* data = world_->UserData(h);
        auto* rb = data ? static_cast<RigidBody*>(data->user) : nullptr;
        if (rb && !rb->IsDestroyPending()) scene.Destroy(&rb->GetObject());
    }
}

void PhysicsSystem::SceneUnloaded(Scene&) {
    Purge(bodies_);
    Purge(colliders_);
    if (!bodies_.empty() || !colliders_.empty()) return;
    // Bullet's broadphase and pair cache keep the shape of everything that was ever in them, so a
    // reused world simulates the next scene a little differently depending on how long the last
    // one ran. With nothing left in it, a fresh world with the same settings makes every load
    // start alike.
    auto fresh = std::make_unique<PhysicsWorld>();
    fresh->SetGravity(world_->Gravity());
    fresh->SetSolverIterations(world_->SolverIterations());
    fresh->SetKillPlaneY(world_->KillPlaneY());
    world_ = std::move(fresh);
}

}  // namespace gr
