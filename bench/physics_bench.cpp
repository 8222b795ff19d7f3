// Cost of one physics step for a block vehicle: 10 x 5 blocks held by two fixed joints per
// neighbour pair, 15 sprung and driven wheels (80 bodies, 200 joints) on flat ground. The same
// world is built once through PhysicsWorld and once in plain Bullet, so the layer's own cost
// (joint feedback and break checks, the contact and trigger scan, the kill plane) is the ratio of
// the two. A second pair of runs adds a pile of loose boxes, where contact reporting dominates.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace {

constexpr float kStep = 1.0f / 50.0f;
constexpr int kColumns = 10;
constexpr int kRows = 5;
constexpr float kWheelRadius = 0.4f;
constexpr float kWheelSpeed = -5.0f;  // rad/s about +z: rolls towards +x
constexpr float kWheelTorque = 30.0f;
constexpr int kWarmUpSteps = 50;

// Where things go; shared by both builds so that they are the same world.
struct Layout {
    struct Wheel {
        int column;
        float side;  // +1 or -1 along z
    };
    std::vector<Wheel> wheels;
    Layout() {
        for (int c = 0; c < kColumns; ++c) wheels.push_back({c, 1.0f});
        for (int c = 0; c < kColumns; c += 2) wheels.push_back({c, -1.0f});
    }
    static glm::vec3 Block(int c, int r) { return {float(c), 1.5f + float(r), 0.0f}; }
    static glm::vec3 Mount(const Wheel& w) { return {float(w.column), kWheelRadius, 0.6f * w.side}; }
    static glm::vec3 WheelAt(const Wheel& w) { return {float(w.column), kWheelRadius, 0.9f * w.side}; }
    // Two joints per neighbour pair, at the two ends of the shared face's diagonal.
    template <typename F> static void ForEachBlockJoint(F&& f) {
        for (int c = 0; c < kColumns; ++c) {
            for (int r = 0; r < kRows; ++r) {
                const glm::vec3 p = Block(c, r);
                if (c + 1 < kColumns) {
                    f(c, r, c + 1, r, p + glm::vec3(0.5f, 0.25f, 0.25f));
                    f(c, r, c + 1, r, p + glm::vec3(0.5f, -0.25f, -0.25f));
                }
                if (r + 1 < kRows) {
                    f(c, r, c, r + 1, p + glm::vec3(0.25f, 0.5f, 0.25f));
                    f(c, r, c, r + 1, p + glm::vec3(-0.25f, 0.5f, -0.25f));
                }
            }
        }
    }
};

// Through PhysicsWorld, drained after every step the way the scene does it.
class LayerScene {
public:
    explicit LayerScene(int looseBoxes) {
        gr::ColliderDesc ground;
        ground.shape = gr::ShapeDesc::Box({2000.0f, 0.5f, 50.0f});
        ground.localPose.position = {0, -0.5f, 0};
        ground.friction = 1.0f;
        world.CreateCollider(ground);

        std::vector<gr::BodyHandle> blocks(kColumns * kRows);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r) blocks[std::size_t(c * kRows + r)] = Add(Layout::Block(c, r), 1.0f, Box(0.5f));
        Layout::ForEachBlockJoint([&](int c0, int r0, int c1, int r1, const glm::vec3& at) {
            world.CreateJoint(gr::JointDesc::Fixed(blocks[std::size_t(c0 * kRows + r0)], blocks[std::size_t(c1 * kRows + r1)], at));
        });
        for (const Layout::Wheel& w : Layout().wheels) {
            const gr::BodyHandle block = blocks[std::size_t(w.column * kRows)];
            const gr::BodyHandle mount = Add(Layout::Mount(w), 5.0f, Box(0.15f));
            world.SetInertiaScale(mount, glm::vec3(4.0f));
            world.CreateJoint(gr::JointDesc::Spring(block, mount, Layout::Mount(w), glm::identity<glm::quat>(), 1, -0.2f,
                                                    0.2f, 4000.0f, 100.0f));
            const gr::BodyHandle wheel =
                Add(Layout::WheelAt(w), 2.0f, gr::ShapeDesc::Cylinder(kWheelRadius, 0.25f, gr::Axis::Z));
            gr::JointDesc hinge = gr::JointDesc::Hinge(mount, wheel, Layout::WheelAt(w), {0, 0, 1});
            hinge.motor = true;
            hinge.motorTargetVelocity = kWheelSpeed;
            hinge.motorMaxTorque = kWheelTorque;
            world.CreateJoint(hinge);
        }
        for (int i = 0; i < looseBoxes; ++i) Add({40.0f + float(i % 5), 0.5f + float(i / 5), 0.0f}, 1.0f, Box(0.45f));
    }

    // What the scene does per step: step, then drain the reports.
    void Step() {
        world.Step(kStep);
        contacts = world.Contacts().size();
        broken += world.TakeBrokenJoints().size();
        world.TakeFallenBodies();
    }
    // Touching collider pairs in the last step.
    std::size_t Contacts() const { return contacts; }
    std::size_t Broken() const { return broken; }

    gr::PhysicsWorld world;
    std::size_t contacts = 0;
    std::size_t broken = 0;

private:
    static gr::ShapeDesc Box(float half) { return gr::ShapeDesc::Box(glm::vec3(half)); }

    gr::BodyHandle Add(const glm::vec3& at, float mass, const gr::ShapeDesc& shape) {
        gr::BodyDesc d;
        d.pose.position = at;
        d.mass = mass;
        d.friction = 1.0f;
        d.neverSleep = true;
        const gr::BodyHandle b = world.CreateBody(d);
        gr::ColliderDesc c;
        c.shape = shape;
        world.CreateCollider(c, b);
        return b;
    }
};

// The same world in plain Bullet, with the layer's settings (error reduction of fixed joints,
// uncapped spring, motor impulse per step, bounds refreshed only for moving objects).
class RawScene {
public:
    explicit RawScene(int looseBoxes)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        AddStatic(new btBoxShape(btVector3(2000.0f, 0.5f, 50.0f)), btVector3(0, -0.5f, 0));

        std::vector<btRigidBody*> blocks(kColumns * kRows);
        for (int c = 0; c < kColumns; ++c)
            for (int r = 0; r < kRows; ++r)
                blocks[std::size_t(c * kRows + r)] = Add(Layout::Block(c, r), 1.0f, new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
        Layout::ForEachBlockJoint([&](int c0, int r0, int c1, int r1, const glm::vec3& at) {
            btRigidBody& a = *blocks[std::size_t(c0 * kRows + r0)];
            btRigidBody& b = *blocks[std::size_t(c1 * kRows + r1)];
            auto* j = new btFixedConstraint(a, b, Frame(a, at), Frame(b, at));
            for (int axis = 0; axis < 6; ++axis) j->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            AddJoint(j);
        });
        for (const Layout::Wheel& w : Layout().wheels) {
            btRigidBody& block = *blocks[std::size_t(w.column * kRows)];
            btRigidBody& mount = *Add(Layout::Mount(w), 5.0f, new btBoxShape(btVector3(0.15f, 0.15f, 0.15f)), 4.0f);
            auto* spring = new btGeneric6DofSpring2Constraint(block, mount, Frame(block, Layout::Mount(w)),
                                                              Frame(mount, Layout::Mount(w)));
            for (int i = 0; i < 6; ++i) spring->setLimit(i, 0, 0);
            spring->setLimit(1, -0.2f, 0.2f);
            spring->enableSpring(1, true);
            spring->setStiffness(1, 4000.0f, false);
            spring->setDamping(1, 100.0f, false);
            spring->setEquilibriumPoint(1, 0.0f);
            AddJoint(spring);
            btRigidBody& wheel = *Add(Layout::WheelAt(w), 2.0f,
                                      new btCylinderShapeZ(btVector3(kWheelRadius, kWheelRadius, 0.125f)));
            auto* hinge = new btHingeConstraint(mount, wheel, Frame(mount, Layout::WheelAt(w)),
                                                Frame(wheel, Layout::WheelAt(w)), false);
            hinge->enableAngularMotor(true, kWheelSpeed, kWheelTorque * kStep);
            AddJoint(hinge);
        }
        for (int i = 0; i < looseBoxes; ++i) {
            Add({40.0f + float(i % 5), 0.5f + float(i / 5), 0.0f}, 1.0f, new btBoxShape(btVector3(0.45f, 0.45f, 0.45f)));
        }
    }

    ~RawScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    void Step() { world.stepSimulation(kStep, 0); }
    std::size_t Broken() const { return 0; }

    // Roughly what the layer reports: manifolds with a point that touches or pushes.
    std::size_t Contacts() const {
        std::size_t n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() < 0 || pt.getAppliedImpulse() > 0) {
                    ++n;
                    break;
                }
            }
        }
        return n;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

private:
    static btTransform Frame(const btRigidBody& body, const glm::vec3& worldPoint) {
        return body.getWorldTransform().inverse() * btTransform(btQuaternion::getIdentity(), btVector3(worldPoint.x, worldPoint.y, worldPoint.z));
    }

    void AddStatic(btCollisionShape* shape, const btVector3& at) {
        shapes.emplace_back(shape);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 1.0f;
        auto* body = new btRigidBody(info);
        objects.emplace_back(body);
        world.addRigidBody(body);
    }

    btRigidBody* Add(const glm::vec3& at, float mass, btCollisionShape* shape, float inertiaScale = 1.0f) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia * inertiaScale);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        info.m_friction = 1.0f;
        info.m_angularDamping = 0.05f;
        auto* body = new btRigidBody(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        objects.emplace_back(body);
        world.addRigidBody(body);
        return body;
    }

    void AddJoint(btTypedConstraint* j) {
        joints.emplace_back(j);
        world.addConstraint(j, true);
    }
};

constexpr int kMeasuredSteps = 100;

// Every iteration drives a freshly built, settled vehicle for the same 100 steps, so that both
// builds time exactly the same stretch of simulation.
template <typename Scene>
void DriveVehicle(benchmark::State& state) {
    std::size_t contacts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(int(state.range(0)));
        for (int i = 0; i < kWarmUpSteps; ++i) scene->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) scene->Step();
        state.PauseTiming();
        contacts = scene->Contacts();
        if (scene->Broken() != 0) state.SkipWithError("a joint broke: the drive measured another world");
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["step"] = benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    state.counters["contacts"] = double(contacts);
}

void LayerVehicle(benchmark::State& state) { DriveVehicle<LayerScene>(state); }
void RawVehicle(benchmark::State& state) { DriveVehicle<RawScene>(state); }

}  // namespace

BENCHMARK(LayerVehicle)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(RawVehicle)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
