#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Types.h"

namespace gr {

class Collider;
class Component;
class Object;
class PhysicsWorld;
class RigidBody;
struct ContactReport;

// Runs the physics world in the scene's fixed steps and turns its reports into component hooks:
// joint breaks, contact begin and continue, trigger enter. Also keeps object and body poses in
// step: object → body before the step (kinematic bodies and poses set by code), body → object
// after it.
class PhysicsSystem : public SceneSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    PhysicsWorld& World() { return *world_; }
    void Register(RigidBody* body);
    void Register(Collider* collider);

    void FixedStep(Scene& scene, float dt) override;
    void SceneUnloaded(Scene&) override;

private:
    void SyncBeforeStep();
    void SyncAfterStep();
    void DispatchJointBreaks();
    void DispatchContacts();
    void DispatchTriggers();
    void RemoveFallen(Scene& scene);
    void SendCollision(const ContactReport& r, bool sideA);
    // Appends the live components of the object that pass `hears` to receivers_ and returns where
    // they start; CallReceivers calls fn on those still live and drops them again.
    template <typename Hears>
    std::size_t CollectReceivers(Object& object, Hears hears);
    template <typename Fn>
    void CallReceivers(std::size_t start, Fn fn);

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Ref<RigidBody>> bodies_;  // parents before children
    std::vector<Ref<Collider>> colliders_;
    bool bodiesSorted_ = true;
    std::vector<Ref<Component>> receivers_;
    Collision collision_;
};

}  // namespace gr
