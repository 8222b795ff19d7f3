// Cost of the drive at its worst: the fullest vehicle the grid holds (a wheel under each of the ten
// columns, three rows of blocks, a fan on top of every column: 50 parts, 80 bodies, 144 joints)
// driving over a long row of bumps.
//
// EngineStep is one physics step as the game runs it: the wheels' and fans' fixed-step hooks
// (torques, thrust, held wheels), the camera's follow, then the physics system's step with its
// pose syncing, joint-break, contact and trigger notifications. RawStep is the same world built
// directly in Bullet from the engine's own bodies, shapes and joints (same poses, masses, inertia,
// damping, friction, plane locks, joint frames, limits, springs and error reduction, the same
// solver iterations), driven by the same forces: their ratio is the cost of our layer. Every
// iteration builds a fresh scene and times the same 100 steps after the same warm-up.
//
// DrivingFrame is a whole frame of the game while the pointer is held: input, Update on every
// component (the vehicle's drive and reference point, the screens), the fixed steps that fall in
// 1/60 s, and building the frame for the (null) renderer.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtx/quaternion.hpp>

#include "build/BodyPart.h"
#include "build/Cell.h"
#include "build/Graph.h"
#include "engine/EngineComponents.h"
#include "engine/core/Json.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/store/MemoryKeyValueStore.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "game/GameComponents.h"
#include "game/GameManager.h"
#include "track/Track.h"
#include "vehicle/CameraController.h"
#include "vehicle/Construction.h"
#include "vehicle/Fan.h"
#include "vehicle/Wheel.h"

namespace {

using namespace gr;

constexpr float kStep = 0.02f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpSteps = 50;
constexpr int kMeasuredSteps = 100;
constexpr float kFixedStopErp = 0.8f;  // the physics layer's error reduction of fixed joints

// 400 m of bumps 0.3 m high every 3 m: the vehicle never runs out of them.
std::string BumpyTrackJson() {
    std::string profile = "[-20, 0.4], [8, 0.4]";
    for (int bump = 0; bump < 130; ++bump) {
        const float x0 = 8.0f + float(bump) * 3.0f;
        for (int i = 1; i <= 10; ++i) {
            const float t = float(i) / 10.0f;
            profile += fmt::format(", [{}, {}]", x0 + 2.5f * t, 0.4f + 0.15f * (1.0f - std::cos(6.2831853f * t)));
        }
        profile += fmt::format(", [{}, 0.4]", x0 + 3.0f);
    }
    return R"({"name": "BenchTrack", "components": [{"type": "Track", "profile": [)" + profile + "]}]}";
}

// The game scene headless, as the game host builds it, with the fullest vehicle ready to drive.
class GameWorld {
public:
    GameWorld() {
        static const bool registered = [] {
            RegisterEngineComponents();
            RegisterUiComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        Scene::ResetClassState();
        scene.Provide<KeyValueStore>(&store);
        scene.Provide<Input>(&input);
        scene.Provide<PhysicsSystem>(&physics);
        scene.Provide<RenderSystem>(&render);
        scene.Provide<Renderer>(&renderer);
        scene.AddSystem(&inputSystem);
        ui = std::make_unique<UiSystem>(scene);
        ui->SetScreenSize(glm::vec2(renderer.SurfaceSize()));
        render.overlay = [this](FrameDesc& frame) { ui->Emit(frame); };
        scene.AddSystem(ui.get());
        scene.AddSystem(&physics);
        scene.AddSystem(&render);
        scene.SetSceneList({"scenes/game"});
        if (!scene.LoadSceneNow(0)) return;
        scene.Frame(kFrame);
        SwapTrack();
        PlaceFullVehicle();
        scene.Frame(kFrame);
        GameManager::Instance->Ready();
        input.InjectKey(Key::W, true);
        scene.Frame(kFrame);  // the drive input reaches every wheel and fan
        for (Component* c : DriveHooks()) hooks.emplace_back(c);
        ok = Construction::Instance && Construction::Instance->GetParts().size() == 50;
    }

    // What the scene does in one fixed step.
    void Step() {
        scene.GetTime().inFixedStep = true;
        for (Ref<Component>& c : hooks)
            if (Component* hook = c.Get()) hook->FixedUpdate();
        physics.FixedStep(scene, kStep);
        scene.GetTime().inFixedStep = false;
    }

    void Frame() { scene.Frame(kFrame); }

    int PartCount() const { return Construction::Instance ? int(Construction::Instance->GetParts().size()) : 0; }
    // How far the vehicle got: the mean x of its bodies.
    float MeanX() {
        float sum = 0.0f;
        int n = 0;
        for (RigidBody* rb : scene.Find("Vehicle")->GetComponentsInChildren<RigidBody>(true)) {
            sum += rb->GetTransform().Position().x;
            ++n;
        }
        return n ? sum / float(n) : 0.0f;
    }
    Track* BenchTrack() { return track; }

    TemplateLibrary templates{GR_CONTENT_DIR};
    MemoryKeyValueStore store;
    Input input;
    InputSystem inputSystem{input};
    PhysicsSystem physics;
    NullRenderer renderer{{1920, 1080}};
    RenderSystem render{renderer};
    Scene scene{&templates};
    std::unique_ptr<UiSystem> ui;
    std::vector<Ref<Component>> hooks;
    Track* track = nullptr;
    bool ok = false;

private:
    void SwapTrack() {
        if (Track* level = scene.Find("LevelManager")->GetComponentInChildren<Track>()) level->GetObject().SetActive(false);
        auto json = ParseJson(BumpyTrackJson());
        Object* o = scene.Instantiate(*templates.Add("bench/track", *json));
        track = o->GetComponent<Track>();
    }

    // The editor's starting vehicle is part of this layout; every other cell is filled here.
    void PlaceFullVehicle() {
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 5; ++y) {
                Cell* cell = Graph::GetCell(x, y);
                if (!cell || !cell->IsEmpty()) continue;
                const char* kind = y == 0 ? "Wheel_0" : y == 4 ? "Fan_0" : "Body_0";
                auto* part = scene.Instantiate(*templates.Get(std::string("prefabs/") + kind))->GetComponent<BodyPart>();
                part->PutInCell(cell);
                Construction::Instance->AddPart(part);
            }
        }
        Construction::Instance->TurnPart();
    }

    std::vector<Component*> DriveHooks() {
        std::vector<Component*> out;
        for (BodyPart* part : Construction::Instance->GetParts())
            if (dynamic_cast<Wheel*>(part) || dynamic_cast<Fan*>(part)) out.push_back(part);
        if (Object* v = scene.Find("Vehicle"))
            if (auto* cam = v->GetComponentInChildren<CameraController>()) out.push_back(cam);
        return out;
    }
};

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }

// The engine's world rebuilt body by body and joint by joint in plain Bullet.
class RawWorld {
public:
    explicit RawWorld(GameWorld& game) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = game.physics.World().SolverIterations();
        AddGround(*game.BenchTrack());
        Object* vehicle = game.scene.Find("Vehicle");
        for (RigidBody* rb : vehicle->GetComponentsInChildren<RigidBody>(true)) AddBody(*rb);
        for (Joint* j : vehicle->GetComponentsInChildren<Joint>(true)) AddJoint(*j);
        for (BodyPart* part : Construction::Instance->GetParts()) {
            if (auto* w = dynamic_cast<Wheel*>(part))
                wheels.push_back({bodies.at(part->Rigidbody()), bodies.at(w->wheelRb.Get()), w->torqueDirection * w->speed});
            if (auto* f = dynamic_cast<Fan*>(part))
                fans.push_back({bodies.at(part->Rigidbody()), bodies.at(f->fanRb.Get()), f->flowDirection, f->force, f->fanSpeed});
        }
    }

    ~RawWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : rigid) world.removeRigidBody(b.get());
        if (ground) world.removeCollisionObject(ground.get());
    }

    // The game's drive: every wheel turned and every fan pushing, then one step.
    void Step() {
        for (const DrivenWheel& w : wheels) {
            const btQuaternion part = w.mount->getWorldTransform().getRotation();
            const btVector3 torque = quatRotate(part, Bt(w.torque));
            w.hub->applyTorque(quatRotate(w.hub->getWorldTransform().getRotation(), torque));
        }
        for (const DrivenFan& f : fans) {
            f.body->applyCentralForce(quatRotate(f.body->getWorldTransform().getRotation(), Bt(f.flow)) * f.force);
            f.propeller->applyTorque(quatRotate(f.propeller->getWorldTransform().getRotation(), Bt(f.flow)) * f.spin);
        }
        world.stepSimulation(kStep, 0);
    }

    int BodyCount() const { return int(rigid.size()); }
    float MeanX() const {
        float sum = 0.0f;
        for (const auto& b : rigid) sum += b->getWorldTransform().getOrigin().x();
        return rigid.empty() ? 0.0f : sum / float(rigid.size());
    }
    int JointCount() const { return int(joints.size()); }

private:
    struct DrivenWheel {
        btRigidBody* mount;
        btRigidBody* hub;
        glm::vec3 torque;
    };
    struct DrivenFan {
        btRigidBody* body;
        btRigidBody* propeller;
        glm::vec3 flow;
        float force, spin;
    };

    void AddGround(const Track& track) {
        Mesh mesh;
        for (const auto& piece : track.Pieces())
            mesh.Append(MeshFactory::Extrusion(piece, -0.5f * track.width, 0.5f * track.width, track.bottomY));
        for (const glm::vec3& p : mesh.positions) vertices.insert(vertices.end(), {p.x, p.y, p.z});
        for (std::uint32_t i : mesh.indices) indices.push_back(int(i));
        meshData = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
                                                                int(vertices.size() / 3), vertices.data(), int(3 * sizeof(float)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setFriction(0.6f);
        ground->setWorldTransform(btTransform::getIdentity());
        world.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        ground->forceActivationState(ISLAND_SLEEPING);
    }

    std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
        const glm::vec3 s = c.GetTransform().LossyScale();
        if (c.shape == "sphere") return std::make_unique<btSphereShape>(c.radius * s.x);
        return std::make_unique<btBoxShape>(Bt(c.size * 0.5f * s));
    }

    void AddBody(RigidBody& rb) {
        const Transform& t = rb.GetTransform();
        const glm::quat inv = glm::inverse(t.Rotation());
        auto compound = std::make_unique<btCompoundShape>();
        btCollisionShape* direct = nullptr;
        std::vector<Collider*> own;
        for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>(true))
            if (c->AttachedBody() == &rb && !c->isTrigger) own.push_back(c);
        for (Collider* c : own) {
            shapes.push_back(ShapeOf(*c));
            const glm::vec3 local = inv * (c->GetTransform().TransformPoint(c->center) - t.Position());
            const glm::quat localRot = inv * c->GetTransform().Rotation();
            // As the layer does: a lone collider at the body's origin is the body's shape itself.
            if (own.size() == 1 && glm::length(local) < 1e-6f && std::abs(localRot.w) > 0.999999f) direct = shapes.back().get();
            compound->addChildShape(Bt(local, localRot), shapes.back().get());
        }
        btCollisionShape* shape = direct ? direct : compound.get();
        if (!direct) shapes.push_back(std::move(compound));
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(rb.mass, inertia);
        inertia *= Bt(rb.inertiaScale);
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass, nullptr, shape, inertia);
        info.m_startWorldTransform = Bt(t.Position(), t.Rotation());
        info.m_linearDamping = rb.linearDamping;
        info.m_angularDamping = rb.angularDamping;
        info.m_friction = rb.friction;
        info.m_restitution = rb.restitution;
        auto body = std::make_unique<btRigidBody>(info);
        if (rb.planar) {
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 1));
        }
        body->setLinearVelocity(Bt(rb.Velocity()));
        body->setAngularVelocity(Bt(rb.AngularVelocity()));
        body->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        bodies[&rb] = body.get();
        rigid.push_back(std::move(body));
    }

    // Joint frames as the layer makes them: at the owner's anchor, fixed and sprung joints in
    // their frame, hinges turning about z of a frame whose z is the axis; the two bodies joined
    // keep the relative pose they have now.
    void AddJoint(Joint& j) {
        if (!j.IsCreated() || !j.connectedBody) return;
        btRigidBody& a = *bodies.at(j.OwnBody());
        btRigidBody& b = *bodies.at(j.connectedBody.Get());
        const Transform& t = j.GetTransform();
        const glm::vec3 anchor = t.TransformPoint(j.anchor);
        const glm::vec3 axis = glm::normalize(t.TransformDirection(j.axis));
        std::unique_ptr<btTypedConstraint> c;
        if (dynamic_cast<FixedJoint*>(&j)) {
            const btTransform frame(btQuaternion::getIdentity(), Bt(anchor));
            auto fixed = std::make_unique<btFixedConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                             b.getWorldTransform().inverse() * frame);
            for (int i = 0; i < 6; ++i) fixed->setParam(BT_CONSTRAINT_STOP_ERP, kFixedStopErp, i);
            c = std::move(fixed);
        } else if (dynamic_cast<HingeJoint*>(&j)) {
            const btTransform frame(shortestArcQuat(btVector3(0, 0, 1), Bt(axis)), Bt(anchor));
            c = std::make_unique<btHingeConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                    b.getWorldTransform().inverse() * frame, false);
        } else if (auto* s = dynamic_cast<SpringJoint*>(&j)) {
            const btTransform frame(Bt(glm::rotation(glm::vec3(1, 0, 0), axis)), Bt(anchor));
            auto spring = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                                           b.getWorldTransform().inverse() * frame);
            for (int i = 0; i < 6; ++i) spring->setLimit(i, 0, 0);
            spring->setLimit(0, s->lower, s->upper);
            spring->enableSpring(0, true);
            spring->setStiffness(0, s->stiffness, false);
            spring->setDamping(0, s->damping, false);
            spring->setEquilibriumPoint(0, 0.0f);
            c = std::move(spring);
        }
        if (!c) return;
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<float> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> rigid;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::map<const RigidBody*, btRigidBody*> bodies;
    std::vector<DrivenWheel> wheels;
    std::vector<DrivenFan> fans;
};

void SetStepCounters(benchmark::State& state) {
    state.counters["step"] =
        benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineStep(benchmark::State& state) {
    int parts = 0, contacts = 0;
    float x = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        for (int i = 0; i < kWarmUpSteps; ++i) game->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) game->Step();
        state.PauseTiming();
        parts = game->PartCount();
        x = game->MeanX();
        contacts = int(game->physics.World().Contacts().size());
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["parts"] = parts;
    state.counters["x"] = x;
    state.counters["contacts"] = contacts;
}

void RawStep(benchmark::State& state) {
    int bodies = 0, joints = 0;
    float x = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        auto raw = std::make_unique<RawWorld>(*game);
        for (int i = 0; i < kWarmUpSteps; ++i) raw->Step();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) raw->Step();
        state.PauseTiming();
        bodies = raw->BodyCount();
        joints = raw->JointCount();
        x = raw->MeanX();
        raw.reset();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
    state.counters["x"] = x;
}

// Frames of 1/60 s: five of every six run one physics step, the sixth none.
void DrivingFrame(benchmark::State& state) {
    constexpr int kFrames = 120;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the game scene or the vehicle could not be built");
            break;
        }
        for (int i = 0; i < 60; ++i) game->Frame();
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) game->Frame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(RawStep)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(DrivingFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
