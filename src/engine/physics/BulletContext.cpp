#include "engine/physics/BulletContext.h"

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PlateContacts.h"

namespace gr {
namespace {

// Bullet's group and mask test, then: bodies of one self group never meet (a ragdoll's limbs).
class SelfGroupFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const BodyRecord* b0 = AsBody(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const BodyRecord* b1 = AsBody(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return !(b0 && b1 && b0->selfGroup != 0 && b0->selfGroup == b1->selfGroup);
    }
};

}  // namespace

BulletContext::BulletContext()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      filter_(std::make_unique<SelfGroupFilter>()),
      solver_(std::make_unique<RowSolver>()),
      world_(std::make_unique<CcdWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
    PlateContacts::Register(*dispatcher_);
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static geometry only moves through SetPose, which refreshes its bounds itself.
    world_->setForceUpdateAllAabbs(false);
}

BulletContext::~BulletContext() = default;

}  // namespace gr
