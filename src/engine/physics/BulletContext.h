#pragma once
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/physics/CcdWorld.h"
#include "engine/physics/RowSolver.h"

namespace gr {

// The Bullet objects one world is made of, built in dependency order and torn down in reverse.
// Single-threaded discrete world with the sequential-impulse solver (the others were far slower or
// unstable for jointed vehicles), and continuous collision for bodies that ask for it.
class BulletContext {
public:
    BulletContext();
    ~BulletContext();

    btDiscreteDynamicsWorld& World() { return *world_; }
    const btDiscreteDynamicsWorld& World() const { return *world_; }
    btCollisionDispatcher& Dispatcher() { return *dispatcher_; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<RowSolver> solver_;
    std::unique_ptr<CcdWorld> world_;
};

}  // namespace gr
