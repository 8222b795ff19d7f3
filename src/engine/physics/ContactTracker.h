#pragma once
// Internal to engine/physics.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/PairTable.h"
#include "engine/physics/PhysicsReports.h"

class btCollisionDispatcher;
class btCollisionObject;
class btPersistentManifold;

namespace gr {

struct ColliderRecord;

// Turns Bullet's contact manifolds into per-collider-pair reports across steps.
//
// The impact velocity must be read before the solver changes it, so Bullet's contact-started hook
// (a process-wide function pointer) forwards to the tracker whose world is stepping on this thread;
// any hook installed earlier by someone else is still called. Impulses and points are read after
// the step by scanning every manifold.
class ContactTracker {
public:
    ContactTracker();

    // Brackets one stepSimulation call.
    void BeginStep();
    void EndStep(btCollisionDispatcher& dispatcher);

    void OnContactStarted(const btPersistentManifold& manifold);
    // Drops remembered pairs of a collider about to be destroyed, so its slot starts afresh.
    void Forget(const ColliderRecord& collider);

    std::span<const ContactReport> Contacts() const { return {contacts_.data(), contactCount_}; }
    std::span<const TriggerReport> Triggers() const { return triggers_; }

private:
    struct Approach {
        glm::vec3 velocityLow{0.0f};   // of the object with the lower ObjectId
        glm::vec3 velocityHigh{0.0f};
        std::uint64_t step = 0;
    };
    struct Touch {
        std::uint64_t step = 0;
        std::size_t report = 0;
        glm::vec3 impactVelocity{0.0f};  // A minus B
    };

    void ScanManifold(const btPersistentManifold& m);
    void ScanTrigger(const btPersistentManifold& m, bool triggerIsBody0);
    ContactReport& ReportFor(ColliderRecord& a, ColliderRecord& b, const btCollisionObject* objA,
                             const btCollisionObject* objB);
    glm::vec3 ImpactVelocity(const btCollisionObject* objA, const btCollisionObject* objB) const;
    void RememberApproach(const btCollisionObject* o0, const btCollisionObject* o1);
    ContactReport& NextReport();
    void DropStale();

    std::uint64_t step_ = 0;
    // Tables that keep their room, so that a steady drive steps without heap allocations.
    PairTable<Approach> approach_;  // by object pair
    PairTable<Touch> touching_;     // by collider pair
    PairTable<std::uint64_t> inside_;  // trigger/collider pair -> last step
    std::vector<ContactReport> contacts_;  // reused across steps; the first contactCount_ are live
    std::size_t contactCount_ = 0;
    std::vector<TriggerReport> triggers_;
};

}  // namespace gr
