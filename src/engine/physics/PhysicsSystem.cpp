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
    // Drops empty references and objects awaiting destruction. The rest keep their order, so a
    // sorted list stays sorted.
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r || r->IsDestroyPending(); }),
               list.end());
}

bool Live(const Component& c) { return !c.IsDestroyPending() && c.IsActiveAndEnabled(); }

bool Always(const Component&) { return true; }
bool HearsEnter(const Component& c) { return c.HearsCollisionEnter(); }
bool HearsStay(const Component& c) { return c.HearsCollisionStay(); }

Collider* ColliderOf(PhysicsWorld& world, ColliderHandle h) {
    // A hook run earlier in the same step may have removed the collider, so null is a normal
    // answer that callers must handle.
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
    // Sorting waits for the next step, so registering many bodies at once costs one sort.
    bodiesSorted_ = false;
}

void PhysicsSystem::Register(Collider* collider) { colliders_.emplace_back(collider); }

void PhysicsSystem::FixedStep(Scene& scene, float dt) {
    SyncBeforeStep();
    world_->Step(dt);
    // Comes before the dispatch calls so that hooks see the objects where this step left them.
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
        // Smaller depths come first, and equal depths keep their registration order. SyncAfterStep
        // walks the same list, so poses are read and written back in this order.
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

template <typename Hears>
std::size_t PhysicsSystem::CollectReceivers(Object& object, Hears hears) {
    const std::size_t start = receivers_.size();
    for (const auto& c : object.Components())
        if (hears(*c) && Live(*c)) receivers_.emplace_back(c.get());
    return start;
}

template <typename Fn>
void PhysicsSystem::CallReceivers(std::size_t start, Fn fn) {
    // By index and up to the end known now: a hook may add components, or reach a dispatch that
    // appends its own receivers after these. Refs, since a hook may destroy an object at once.
    const std::size_t end = receivers_.size();
    for (std::size_t i = start; i < end; ++i)
        if (Component* c = receivers_[i].Get(); c && Live(*c)) fn(*c);
    receivers_.resize(start);
}

void PhysicsSystem::DispatchJointBreaks() {
    for (const JointBreakReport& r : world_->TakeBrokenJoints()) {
        auto* joint = static_cast<Joint*>(r.userData.user);
        if (!joint || joint->IsDestroyPending()) continue;
        joint->Broken();
        JointBreak info{Ref<Component>(joint), r.force};
        Object& owner = joint->GetObject();
        CallReceivers(CollectReceivers(owner, Always), [&](Component& c) { c.OnJointBreak(info); });
        owner.GetScene().Destroy(joint);
    }
}

void PhysicsSystem::SendCollision(const ContactReport& r, bool sideA) {
    Collider* self = ColliderOf(*world_, sideA ? r.colliderA : r.colliderB);
    if (!self) return;
    const bool begin = r.phase == ContactPhase::Begin;
    // Most contacts are between parts nobody listens to: find the listeners before building anything.
    const std::size_t start = CollectReceivers(ReceiverOf(*self), begin ? HearsEnter : HearsStay);
    Collider* other = ColliderOf(*world_, sideA ? r.colliderB : r.colliderA);
    if (start == receivers_.size() || !other) {
        receivers_.resize(start);
        return;
    }
    const float sign = sideA ? 1.0f : -1.0f;
    // One report object reused for every pair: its point list keeps its room between steps.
    Collision& col = collision_;
    col.collider.Reset(other);
    col.object.Reset(&other->GetObject());
    col.rigidbody.Reset(other->AttachedBody());
    col.impulse = r.impulse * sign;
    col.relativeVelocity = r.relativeVelocity * sign;
    col.contacts.clear();
    for (const ContactPointInfo& p : r.points) col.contacts.push_back({p.position, p.normal * sign});
    CallReceivers(start, [&](Component& c) {
        if (begin) c.OnCollisionEnter(col);
        else c.OnCollisionStay(col);
    });
}

void PhysicsSystem::DispatchContacts() {
    // The reports stay put until the next step, whatever the hooks create or destroy; read by
    // index all the same, so nothing here depends on the span outliving a hook.
    const std::size_t count = world_->Contacts().size();
    for (std::size_t i = 0; i < count; ++i) {
        SendCollision(world_->Contacts()[i], true);
        SendCollision(world_->Contacts()[i], false);
    }
}

void PhysicsSystem::DispatchTriggers() {
    const std::size_t count = world_->Triggers().size();
    for (std::size_t i = 0; i < count; ++i) {
        const TriggerReport r = world_->Triggers()[i];
        Collider* trigger = ColliderOf(*world_, r.trigger);
        Collider* other = ColliderOf(*world_, r.other);
        if (!trigger || !other) continue;
        TriggerContact entered{Ref<Component>(other), Ref<Object>(&other->GetObject())};
        CallReceivers(CollectReceivers(trigger->GetObject(), Always), [&](Component& c) { c.OnTriggerEnter(entered); });
        TriggerContact into{Ref<Component>(trigger), Ref<Object>(&trigger->GetObject())};
        CallReceivers(CollectReceivers(ReceiverOf(*other), Always), [&](Component& c) { c.OnTriggerEnter(into); });
    }
}

void PhysicsSystem::RemoveFallen(Scene& scene) {
    // A body that fell through the world is gone for good: its object goes with it.
    for (BodyHandle h : world_->TakeFallenBodies()) {
        PhysicsUserData* data = world_->UserData(h);
        auto* rb = data ? static_cast<RigidBody*>(data->user) : nullptr;
        // The pending check skips an object whose body is already on its way out, for example
        // through a hook earlier in this step.
        if (rb && !rb->IsDestroyPending()) scene.Destroy(&rb->GetObject());
    }
}

void PhysicsSystem::SceneUnloaded(Scene&) {
    Purge(bodies_);
    Purge(colliders_);
    if (!bodies_.empty() || !colliders_.empty()) return;
    // The first load finds the world the system was made with still unused. Making another
    // costs milliseconds at start-up: Bullet's pools are megabytes, touched page by page.
    if (world_->IsPristine()) return;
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
