#include "engine/physics/BulletContext.h"

namespace gr {

BulletContext::BulletContext()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<CcdWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
    world_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Static geometry only moves through SetPose, which refreshes its bounds itself.
    world_->setForceUpdateAllAabbs(false);
}

BulletContext::~BulletContext() = default;

}  // namespace gr
