/*
 * Steps two identical Bullet worlds side by side, one with Bullet's own sequential impulse solver
 * and one with RowSolver, and requires their state to stay byte for byte the same. RowWorld builds
 * its scene in the constructor, owns everything in it, and offers Step, Contacts and State to the
 * test. Each solver setting gets a fresh pair of worlds. Both are built and stepped by the same
 * calls in the same order, which leaves the solver as the one intended difference.
 */
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/RowSolver.h"

namespace gr {
namespace {

// A small plain-Bullet world with every kind of row the game's vehicles make: fixed joints and a
// sprung slider between boxes, a motor-driven hinge to a wheel, box and sphere contacts with
// friction on a static ground, and a loose box that lands on the chain.
class RowWorld {
public:
    RowWorld(std::unique_ptr<btSequentialImpulseConstraintSolver> solver, float residualThreshold, int solverMode)
        : dispatcher_(&config_), solver_(std::move(solver)), world_(&dispatcher_, &broadphase_, solver_.get(), &config_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.getSolverInfo().m_numIterations = 20;
        world_.getSolverInfo().m_leastSquaresResidualThreshold = residualThreshold;
        world_.getSolverInfo().m_solverMode = solverMode;
        AddBody(ground_, 0.0f, btVector3(0, -0.5f, 0), btQuaternion::getIdentity());
        btRigidBody* previous = nullptr;
        for (int i = 0; i < 5; ++i) {
            // Centres 1.01 apart leave a gap of 0.01 between unit boxes, and the joint frames at
            // ±0.505 meet in its middle. Each box is turned 0.05 rad further than the one before,
            // so the fixed joints start with an angular error to correct.
            btRigidBody* box = AddBody(box_, 1.0f + 0.3f * float(i), btVector3(float(i) * 1.01f, 1.0f, 0),
                                       btQuaternion(btVector3(0, 0, 1), 0.05f * float(i)));
            if (previous) Fix(*previous, *box);
            previous = box;
        }
        Slider(*bodies_[1], *AddBody(box_, 0.5f, btVector3(1.0f, 2.2f, 0), btQuaternion::getIdentity()));
        Wheel(*bodies_[4], *AddBody(wheel_, 0.8f, btVector3(4.0f, 0.45f, 0.8f), btQuaternion::getIdentity()));
        AddBody(box_, 2.0f, btVector3(2.0f, 4.0f, 0.2f), btQuaternion(btVector3(1, 0, 0), 0.4f));
    }

    ~RowWorld() {
        // The world keeps raw pointers, and joints_ and bodies_ are destroyed before world_, so
        // both must be taken out here. Joints go first because removing one still touches the two
        // bodies it links.
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }

    // With a substep limit of 0 Bullet takes one step of exactly 0.02 s, instead of splitting the
    // time into its default fixed steps of 1/60 s.
    void Step() { world_.stepSimulation(0.02f, 0); }

    int Contacts() const {
        int n = 0;
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) n += dispatcher_.getManifoldByIndexInternal(i)->getNumContacts();
        return n;
    }

    // Poses and velocities of every body, as raw floats.
    std::vector<float> State() const {
        std::vector<float> out;
        for (const auto& b : bodies_) {
            const btTransform& t = b->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out.push_back(t.getBasis()[r][c]);
            // Three components each: a btVector3 has a fourth float that is no part of the pose or
            // velocity and could differ. With the 9 basis floats this makes 18 per body.
            for (const btVector3* v : {&t.getOrigin(), &b->getLinearVelocity(), &b->getAngularVelocity()})
                for (int c = 0; c < 3; ++c) out.push_back((*v)[c]);
        }
        return out;
    }

private:
    btRigidBody* AddBody(btCollisionShape& shape, float mass, const btVector3& at, const btQuaternion& rotation) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = btTransform(rotation, at);
        info.m_friction = 0.8f;
        bodies_.push_back(std::make_unique<btRigidBody>(info));
        // Keeps a body from falling asleep at rest, which would take its rows out of the solver
        // for the remaining steps.
        bodies_.back()->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(bodies_.back().get());
        return bodies_.back().get();
    }

    void Fix(btRigidBody& a, btRigidBody& b) {
        auto joint = std::make_unique<btFixedConstraint>(a, b, btTransform(btQuaternion::getIdentity(), btVector3(0.505f, 0, 0)),
                                                         btTransform(btQuaternion::getIdentity(), btVector3(-0.505f, 0, 0)));
        for (int axis = 0; axis < 6; ++axis) joint->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
        Add(std::move(joint));
    }

    void Slider(btRigidBody& a, btRigidBody& b) {
        auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(
            a, b, btTransform(btQuaternion::getIdentity(), btVector3(0, 0.6f, 0)),
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.6f, 0)));
        joint->setLinearLowerLimit(btVector3(0, -0.2f, 0));
        joint->setLinearUpperLimit(btVector3(0, 0.2f, 0));
        joint->setAngularLowerLimit(btVector3(0, 0, 0));
        joint->setAngularUpperLimit(btVector3(0, 0, 0));
        // Axis 1 is linear y, the one axis with room to move (±0.2). The false arguments below
        // keep Bullet from limiting the stiffness and damping to suit the time step.
        joint->enableSpring(1, true);
        joint->setStiffness(1, 400.0f, false);
        joint->setDamping(1, 0.5f, false);
        Add(std::move(joint));
    }

    void Wheel(btRigidBody& a, btRigidBody& b) {
        auto joint = std::make_unique<btHingeConstraint>(a, b, btVector3(0, -0.55f, 0.8f), btVector3(0, 0, 0),
                                                         btVector3(0, 0, 1), btVector3(0, 0, 1));
        // Drives towards -8 rad/s with at most 0.4 of impulse per step, so this row can run into
        // its limit while the wheel is still speeding up.
        joint->enableAngularMotor(true, -8.0f, 0.4f);
        Add(std::move(joint));
    }

    void Add(std::unique_ptr<btTypedConstraint> joint) {
        world_.addConstraint(joint.get(), true);
        joints_.push_back(std::move(joint));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    // Declared after the configuration, dispatcher, broadphase and solver it points to, so it is
    // built after them and destroyed before them.
    btDiscreteDynamicsWorld world_;
    btBoxShape ground_{btVector3(20, 0.5f, 20)};
    btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape wheel_{0.45f};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
};

struct SolverCase {
    const char* name;
    float residualThreshold;  // above 0 the iterations may stop early
    int solverMode;
};

// The lane-wise rows must leave the simulation exactly as Bullet's own scalar rows do: every
// float of every pose and velocity equal after each step, contacts and joints alike.
TEST(RowSolverTest, StepsBitForBitLikeBulletsOwnRows) {
    const SolverCase cases[] = {
        {"default", 0.0f, SOLVER_USE_WARMSTARTING | SOLVER_SIMD},
        {"early exit", 1e-6f, SOLVER_USE_WARMSTARTING | SOLVER_SIMD},
        {"two friction directions", 0.0f, SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_USE_2_FRICTION_DIRECTIONS},
        {"shuffled order", 0.0f, SOLVER_USE_WARMSTARTING | SOLVER_SIMD | SOLVER_RANDMIZE_ORDER},
    };
    for (const SolverCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowWorld bullet(std::make_unique<btSequentialImpulseConstraintSolver>(), c.residualThreshold, c.solverMode);
        RowWorld lanes(std::make_unique<RowSolver>(), c.residualThreshold, c.solverMode);
        const std::vector<float> start = bullet.State();
        int contactSteps = 0;
        for (int step = 0; step < 150; ++step) {
            bullet.Step();
            lanes.Step();
            contactSteps += bullet.Contacts() > 0;
            const std::vector<float> a = bullet.State(), b = lanes.State();
            ASSERT_EQ(a.size(), b.size());
            // Compares bits, so even 0.0 against -0.0 counts as a difference. It stops at the
            // first one, since later steps only build on it.
            ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << "diverged at step " << step;
        }
        // Two worlds in which nothing happens would also match, so most steps must have had
        // contacts and the bodies must have moved.
        EXPECT_GT(contactSteps, 100);
        EXPECT_NE(start, bullet.State());
    }
#if defined(__x86_64__) && !defined(__FMA__)
    EXPECT_TRUE(RowSolver::LaneRows());
#endif
}

}  // namespace
}  // namespace gr
