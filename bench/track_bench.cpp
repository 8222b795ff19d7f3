// Cost of a track crowded with what a drive leaves behind: ten dead enemies whose limbs tumble
// free, ten broken props whose pieces lie about, and a twelve-plank bridge with the fullest
// vehicle the grid holds (50 parts) standing on it.
//
// EngineStep is one physics step as the game runs it (the physics system's step with its pose
// syncing, joint-break, contact and trigger notifications). RawStep is the same world built
// directly in Bullet from the engine's own bodies, enabled colliders and joints (same poses,
// masses, inertia, damping, friction, kinematic flags, plane locks, joint frames, limits, springs
// and error reduction, the same solver iterations): their ratio is the cost of our layer. Every
// iteration builds a fresh scene and times the same 100 steps after the same settling.
//
// WorldOnlyStep is the engine's physics world alone, without the scene around it.
// BusiestFrame runs whole frames of 1/60 s of that scene (Update on every component, the fixed
// steps that fall in the frame, building the frame for the null renderer) and reports the worst.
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
#include "engine/physics/ConeJoint.h"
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
#include "support/BenchSupport.h"
#include "track/Bridge.h"
#include "track/DestroyObject.h"
#include "track/Enemy.h"
#include "track/Track.h"
#include "vehicle/Construction.h"

namespace {

using namespace gr;

constexpr float kStep = 0.02f;
// Frames are shorter than the 0.02 s fixed step, so a frame may run no step at all: six frames
// last 0.1 s and hold five steps.
constexpr float kFrame = 1.0f / 60.0f;
// 120 frames are 2 s of game time, about 100 fixed steps, in which limbs, broken pieces and the
// vehicle come to rest before anything is measured.
constexpr int kSettleFrames = 120;
constexpr int kMeasuredSteps = 100;
constexpr float kFixedStopErp = 0.8f;  // the physics layer's error reduction of fixed joints
constexpr float kBridgeFrom = -6.5f, kBridgeTo = 5.5f;  // under the build grid, where the vehicle drops

// Flat ground at 0.4 with the bridge's gap under the vehicle.
std::string BenchTrackJson() {
    // fmt reads doubled braces as literal ones, so only the two single pairs take values and the
    // gap comes out as [[-6.5, 5.5]].
    return fmt::format(R"({{"name": "BenchTrack", "components": [{{"type": "Track",
        "profile": [[-30, 0.4], [80, 0.4]], "gaps": [[{}, {}]]}}]}})",
                       kBridgeFrom, kBridgeTo);
}

// Builds the crowded scene headless in its constructor and leaves it settled. Callers must check
// ok before using it: a failed load or a missing piece leaves it false, and members such as track
// or bridge may then be null.
class GameWorld {
public:
    GameWorld() {
        // A static initializer runs once per process, while a GameWorld is built for every
        // benchmark iteration, so the component types are registered a single time.
        static const bool registered = [] {
            RegisterEngineComponents();
            RegisterUiComponents();
            RegisterGameComponents();
            return true;
        }();
        (void)registered;
        // Unlike the registration above, this runs for every world, before the new scene is given
        // its services or loaded.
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
        // Returning here leaves ok false, which each benchmark turns into a skipped run with an
        // error message.
        if (!scene.LoadSceneNow(0)) return;
        // One frame passes after loading, before the steps below look up LevelManager, the grid
        // cells and Construction::Instance.
        scene.Frame(kFrame);
        BuildTrack();
        PlaceFullVehicle();
        scene.Frame(kFrame);
        GameManager::Instance->Ready();
        scene.Frame(kFrame);
        // Enemies and props are killed and broken only after the game is under way, so the
        // settling frames below start with loose limbs and pieces.
        for (Enemy* e : enemies) e->Die();
        for (DestroyObject* p : props) p->Broke();
        for (int i = 0; i < kSettleFrames; ++i) scene.Frame(kFrame);
        // 50 parts are ten columns of five rows. A template that failed to load adds nothing to
        // enemies or props, so it shows up here as a short count.
        ok = Construction::Instance && Construction::Instance->GetParts().size() == 50 && enemies.size() == 10 &&
             props.size() == 10 && bridge && bridge->joints.size() == 12;
    }

    // Runs the physics system alone, with the flag set as during a fixed step. No component's
    // FixedUpdate or Update is called from here, which keeps game logic out of the measured time.
    void Step() {
        scene.GetTime().inFixedStep = true;
        physics.FixedStep(scene, kStep);
        scene.GetTime().inFixedStep = false;
    }
    void Frame() { scene.Frame(kFrame); }

    // Lowest point of the vehicle's blocks: on the bridge while it holds.
    float VehicleY() {
        // The starting value lies far above the track, so the first part replaces it. It would
        // come back unchanged only for a vehicle without parts, which ok rules out. Positions are
        // part origins, not the bottoms of their shapes.
        float y = 1e9f;
        for (BodyPart* part : Construction::Instance->GetParts()) y = std::min(y, part->GetTransform().Position().y);
        return y;
    }

    // Members are destroyed in reverse order: ui first, as it refers to the scene, then the scene,
    // then the renderers, physics, input and store whose addresses the scene was given. Keep scene
    // below the services and ui below scene.
    TemplateLibrary templates{GR_CONTENT_DIR};
    MemoryKeyValueStore store;
    Input input;
    InputSystem inputSystem{input};
    PhysicsSystem physics;
    NullRenderer renderer{{1920, 1080}};
    RenderSystem render{renderer};
    Scene scene{&templates};
    std::unique_ptr<UiSystem> ui;
    Track* track = nullptr;
    std::vector<Enemy*> enemies;
    std::vector<DestroyObject*> props;
    Bridge* bridge = nullptr;
    bool ok = false;

private:
    // Returns null when the template is unknown. BuildTrack then leaves the object out of its
    // list, and the counts behind ok catch it.
    Object* Place(const std::string& tpl, const glm::vec3& at) {
        const Template* t = templates.Get(tpl);
        if (!t) return nullptr;
        Object* o = scene.Instantiate(*t);
        o->GetTransform().SetPosition(at);
        return o;
    }

    void BuildTrack() {
        // The level's own object is switched off before the bench track is added, so the two do
        // not lie on top of each other.
        if (Object* level = scene.Find("LevelManager")) level->SetActive(false);
        auto json = ParseJson(BenchTrackJson());
        track = scene.Instantiate(*templates.Add("bench/track", *json))->GetComponent<Track>();
        // The bridge starts at the gap's left edge, at ground height 0.4, and its length is 5.5 -
        // (-6.5) = 12, so it spans exactly the gap cut into the track.
        auto bridgeJson = ParseJson(fmt::format(R"({{"template": "track/Bridge", "position": [{}, 0.4, 0],
            "overrides": {{"BridgeBuilder": {{"planks": 12, "length": {}}}}}}})",
                                                kBridgeFrom, kBridgeTo - kBridgeFrom));
        bridge = scene.Instantiate(*templates.Add("bench/bridge", *bridgeJson))->GetComponent<Bridge>();
        const char* kinds[] = {"track/Crate", "track/Barrel", "track/Fence"};
        // Enemies stand at x = 8 to 30.5 and props one unit further on, all beyond the bridge's
        // end at 5.5. The kinds take turns by i % 3, giving four crates, three barrels and three
        // fences.
        for (int i = 0; i < 10; ++i) {
            if (Object* e = Place("track/Enemy", {8.0f + 2.5f * float(i), 0.4f, -1.5f})) enemies.push_back(e->GetComponent<Enemy>());
            // Crates and barrels stand at z = 1.5, across from the enemies at z = -1.5, while
            // fences sit on the centre line. For i = 2 that is a fence at x = 14, z = 0.
            if (Object* p = Place(kinds[i % 3], {9.0f + 2.5f * float(i), 0.4f, i % 3 == 2 ? 0.0f : 1.5f}))
                props.push_back(p->GetComponent<DestroyObject>());
        }
    }

    void PlaceFullVehicle() {
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 5; ++y) {
                Cell* cell = Graph::GetCell(x, y);
                // Cells that the loaded scene has already filled keep their part, so the total of
                // 50 includes those parts as well as the ones added here.
                if (!cell || !cell->IsEmpty()) continue;
                // Row 0 gets wheels, row 4 fans, and the three rows between them plain blocks.
                const char* kind = y == 0 ? "Wheel_0" : y == 4 ? "Fan_0" : "Body_0";
                auto* part = scene.Instantiate(*templates.Get(std::string("prefabs/") + kind))->GetComponent<BodyPart>();
                part->PutInCell(cell);
                Construction::Instance->AddPart(part);
            }
        }
        Construction::Instance->TurnPart();
    }
};

btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
// Bullet's constructor takes w last while glm's takes it first, so the components are passed by
// name.
btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// The argument order is turned round here: position comes first in this helper, but btTransform
// wants the rotation first.
btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }

// Limbs of one figure that asked not to collide with each other, as the layer filters them.
struct SelfGroupFilter : btOverlapFilterCallback {
    // Holds just the bodies with self-collision off, each mapped to the identity of its figure. A
    // body that is not listed is filtered by group and mask alone.
    std::map<const btCollisionObject*, std::uintptr_t> groups;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An installed callback replaces Bullet's own group and mask test, so that test has to be
        // repeated here. Without it, masks such as the ground's would have no effect.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        auto a = groups.find(static_cast<const btCollisionObject*>(p0->m_clientObject));
        auto b = groups.find(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // A pair is dropped only if both bodies are listed under the same figure. Limbs of two
        // different enemies still collide, and so do a limb and a crate.
        return !(a != groups.end() && b != groups.end() && a->second == b->second);
    }
};

// Climbs to the topmost parent and uses its address as the figure's identity. The number is only
// compared for equality and never turned back into a pointer.
std::uintptr_t RootOf(const Object& o) {
    const Object* root = &o;
    while (root->Parent()) root = root->Parent();
    return reinterpret_cast<std::uintptr_t>(root);
}

// Every body, enabled collider and joint of the engine's world rebuilt in plain Bullet, with the
// same sleeping, rolling friction, self-collision filter and continuous-collision thresholds.
class RawWorld {
public:
    explicit RawWorld(GameWorld& game) : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        // Must come before any body is added: the broadphase looks for overlapping pairs as soon
        // as an object enters, and would otherwise accept limb pairs that the filter rejects.
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Set before the bodies go in, because adding a dynamic body hands it the world's gravity,
        // even if it is asleep. A later call would reach only the active ones.
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounding boxes are refreshed only for active objects, so sleeping bodies and the ground
        // cost nothing in that pass.
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = game.physics.World().SolverIterations();
        AddGround(*game.track);
        // Everything is gathered first and all bodies are added before the first joint, since
        // AddJoint looks up both of its ends in the bodies map.
        std::vector<RigidBody*> all;
        std::vector<Joint*> joints;
        for (Object* root : game.scene.Roots()) {
            for (RigidBody* rb : root->GetComponentsInChildren<RigidBody>()) all.push_back(rb);
            for (Joint* j : root->GetComponentsInChildren<Joint>()) joints.push_back(j);
        }
        // Bodies that are missing or disabled in the engine's world are left out, so both worlds
        // step the same set.
        for (RigidBody* rb : all)
            if (rb->HasBody() && game.physics.World().IsBodyEnabled(rb->Handle())) AddBody(*rb, game.physics.World());
        for (Joint* j : joints) AddJoint(*j);
    }

    // Members declared after world are destroyed before it, so it must let go of them here or its
    // own destructor would touch freed objects. Joints go first because they refer to the bodies.
    ~RawWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : rigid) world.removeRigidBody(b.get());
        if (ground) world.removeCollisionObject(ground.get());
    }

    // With zero substeps allowed, Bullet advances by exactly the time given in a single step,
    // without its own accumulator or interpolation.
    void Step() { world.stepSimulation(kStep, 0); }
    int BodyCount() const { return int(rigid.size()); }
    int JointCount() const { return int(joints.size()); }

private:
    // Extrudes the track's pieces across its width, centred on z = 0, and hands them to Bullet as
    // one static triangle mesh.
    void AddGround(const Track& track) {
        Mesh mesh;
        for (const auto& piece : track.Pieces())
            mesh.Append(MeshFactory::Extrusion(piece, -0.5f * track.width, 0.5f * track.width, track.bottomY));
        for (const glm::vec3& p : mesh.positions) vertices.insert(vertices.end(), {p.x, p.y, p.z});
        for (std::uint32_t i : mesh.indices) indices.push_back(int(i));
        // Bullet keeps pointers into these two vectors and does not copy them. They must be
        // complete before this line, must not grow afterwards, and are members so that they live
        // as long as the shape.
        meshData = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
                                                                int(vertices.size() / 3), vertices.data(), int(3 * sizeof(float)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(meshData.get(), true);
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setFriction(0.6f);
        ground->setWorldTransform(btTransform::getIdentity());
        // The ground belongs to the static group and collides with everything except other static
        // objects.
        world.addCollisionObject(ground.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // addRigidBody puts static bodies to sleep by itself, but a plain collision object does
        // not get that, so it is done by hand to keep the ground out of the per-step box updates.
        ground->forceActivationState(ISLAND_SLEEPING);
    }

    // Bullet wants half extents, so a box of size 1 at scale 2 gets a half extent of 1. Any shape
    // name other than sphere or cylinder becomes a box.
    std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
        const glm::vec3 s = c.GetTransform().LossyScale();
        if (c.shape == "sphere") return std::make_unique<btSphereShape>(c.radius * s.x);
        if (c.shape == "cylinder") {
            // The half height goes into the slot of the cylinder's own axis: 0 is x, 2 is z, and
            // any other value means y.
            const float h = 0.5f * c.height;
            if (c.axis == 0) return std::make_unique<btCylinderShapeX>(btVector3(h, c.radius, c.radius));
            if (c.axis == 2) return std::make_unique<btCylinderShapeZ>(btVector3(c.radius, c.radius, h));
            return std::make_unique<btCylinderShape>(btVector3(c.radius, h, c.radius));
        }
        return std::make_unique<btBoxShape>(Bt(c.size * 0.5f * s));
    }

    // Builds the body from its colliders, copies its material, damping and motion, and records it
    // in bodies for AddJoint. Everything is set before the body enters the world.
    void AddBody(RigidBody& rb, PhysicsWorld& engine) {
        const Transform& t = rb.GetTransform();
        const glm::quat inv = glm::inverse(t.Rotation());
        auto compound = std::make_unique<btCompoundShape>();
        btCollisionShape* direct = nullptr;
        std::vector<Collider*> own;
        // The search also finds colliders on child objects that belong to another body, such as a
        // limb under a torso, so each is checked for its owner.
        for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>(true))
            if (c->AttachedBody() == &rb && !c->isTrigger && engine.IsColliderEnabled(c->Handle())) own.push_back(c);
        for (Collider* c : own) {
            shapes.push_back(ShapeOf(*c));
            // TransformPoint has already applied scale, so only position and rotation are undone.
            // For a body at (2, 0, 0) turned 90 degrees about z, a collider centred at (2, 1, 0)
            // in the world lands at (1, 0, 0) locally.
            const glm::vec3 local = inv * (c->GetTransform().TransformPoint(c->center) - t.Position());
            const glm::quat localRot = inv * c->GetTransform().Rotation();
            // A lone, centred, unturned collider serves as the body's shape directly and spares
            // the compound's extra layer. The absolute value is needed because q and -q are the
            // same rotation.
            if (own.size() == 1 && glm::length(local) < 1e-6f && std::abs(localRot.w) > 0.999999f) direct = shapes.back().get();
            compound->addChildShape(Bt(local, localRot), shapes.back().get());
        }
        btCollisionShape* shape = direct ? direct : compound.get();
        // Moving the pointer into shapes leaves the address in shape valid. When a direct shape is
        // used, the compound is simply dropped at the end of the method.
        if (!direct) shapes.push_back(std::move(compound));
        const bool kinematic = engine.IsKinematic(rb.Handle());
        btVector3 inertia(0, 0, 0);
        float mass = 0.0f;
        // Bullet expects zero mass for a kinematic body, so it keeps the zero mass and inertia set
        // above.
        if (!kinematic) {
            mass = rb.mass;
            shape->calculateLocalInertia(mass, inertia);
            inertia *= Bt(rb.inertiaScale);
            // Bullet reads zero inertia as infinite, and the body could then not turn about that
            // axis. A tenth of the mass stands in, so a mass of 2 gives 0.2; the negated test also
            // catches NaN.
            for (int i = 0; i < 3; ++i)
                if (!(inertia[i] > 0.0f)) inertia[i] = 0.1f * mass;
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = Bt(t.Position(), t.Rotation());
        info.m_linearDamping = rb.linearDamping;
        info.m_angularDamping = rb.angularDamping;
        info.m_friction = rb.friction;
        info.m_restitution = rb.restitution;
        info.m_rollingFriction = rb.rollingFriction;
        info.m_spinningFriction = rb.rollingFriction;
        info.m_linearSleepingThreshold = rb.sleepLinear;
        info.m_angularSleepingThreshold = rb.sleepAngular;
        auto body = std::make_unique<btRigidBody>(info);
        // The group must be known before addRigidBody below, because the filter is already asked
        // about this body while it is being added.
        if (!rb.selfCollision) filter.groups[body.get()] = RootOf(rb.GetObject());
        if (rb.continuous && !kinematic) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = 0.5f * (hi - lo);
            // Both values follow the thinnest side. With half extents 0.5, 0.1 and 0.5 the swept
            // sphere has radius 0.08, and the sweep is used once the body moves more than 0.05 in
            // a step.
            body->setCcdSweptSphereRadius(0.8f * half[half.minAxis()]);
            body->setCcdMotionThreshold(0.5f * half[half.minAxis()]);
        }
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Planar bodies move only in x and y and turn only about z.
        if (rb.planar) {
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 1));
        }
        if (!kinematic) {
            body->setLinearVelocity(Bt(rb.Velocity()));
            body->setAngularVelocity(Bt(rb.AngularVelocity()));
        }
        // Sleepers in the engine's world start asleep here too. Waking them all would give this
        // world more work than the one it is compared with.
        if (kinematic || rb.neverSleep) body->forceActivationState(DISABLE_DEACTIVATION);
        else if (!engine.IsSleeping(rb.Handle())) body->forceActivationState(ACTIVE_TAG);
        else body->forceActivationState(ISLAND_SLEEPING);
        world.addRigidBody(body.get());
        bodies[&rb] = body.get();
        rigid.push_back(std::move(body));
    }

    // Joint frames as the layer makes them; a joint to the world takes the world as body A.
    void AddJoint(Joint& j) {
        // A joint is skipped if the engine has not created it or if either end was not rebuilt,
        // for example because its body is disabled.
        if (!j.IsCreated()) return;
        auto own = bodies.find(j.OwnBody());
        if (own == bodies.end()) return;
        btRigidBody* other = nullptr;
        if (j.connectedBody) {
            auto it = bodies.find(j.connectedBody.Get());
            if (it == bodies.end()) return;
            other = it->second;
        }
        // With a connected body, the joint's own body is A. Without one, Bullet's shared immovable
        // body takes A and the own body moves to B.
        btRigidBody& a = other ? *own->second : btTypedConstraint::getFixedBody();
        btRigidBody& b = other ? *other : *own->second;
        const Transform& t = j.GetTransform();
        const glm::vec3 anchor = t.TransformPoint(j.anchor);
        const glm::vec3 axis = glm::normalize(t.TransformDirection(j.axis));
        std::unique_ptr<btTypedConstraint> c;
        if (dynamic_cast<FixedJoint*>(&j)) {
            const btTransform frame(btQuaternion::getIdentity(), Bt(anchor));
            // The same world frame is expressed relative to each body, so the pose the two have
            // now becomes the joint's rest pose. The other joint kinds below do likewise.
            auto fixed = std::make_unique<btFixedConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                             b.getWorldTransform().inverse() * frame);
            for (int i = 0; i < 6; ++i) fixed->setParam(BT_CONSTRAINT_STOP_ERP, kFixedStopErp, i);
            c = std::move(fixed);
        } else if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
            // Bullet's hinge turns about the z axis of its frame, so the frame is the shortest
            // rotation that carries z onto the joint's axis.
            const btTransform frame(shortestArcQuat(btVector3(0, 0, 1), Bt(axis)), Bt(anchor));
            auto hinge = std::make_unique<btHingeConstraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                             b.getWorldTransform().inverse() * frame, false);
            // Angles are kept in degrees and Bullet takes radians. Without this call the hinge
            // turns freely.
            if (h->useLimits) hinge->setLimit(glm::radians(h->lowerAngle), glm::radians(h->upperAngle));
            c = std::move(hinge);
        } else if (auto* cone = dynamic_cast<ConeJoint*>(&j)) {
            // As the layer makes a cone: a six-axis joint twisting about x of a frame whose x is the axis.
            const btTransform frame(shortestArcQuat(btVector3(1, 0, 0), Bt(axis)), Bt(anchor));
            auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                                        b.getWorldTransform().inverse() * frame);
            // A negative second limit means the cone is round: with swingLimit 30 and swingLimit2
            // -1, both swing axes get 30 degrees either way.
            const float swing2 = cone->swingLimit2 < 0.0f ? cone->swingLimit : cone->swingLimit2;
            // Indices 0 to 2 are the linear axes and 3 to 5 the angular ones. Equal lower and
            // upper limits lock an axis, so the anchor points stay together.
            for (int i = 0; i < 3; ++i) six->setLimit(i, 0.0f, 0.0f);
            six->setLimit(3, -glm::radians(cone->twistLimit), glm::radians(cone->twistLimit));
            six->setLimit(4, -glm::radians(cone->swingLimit), glm::radians(cone->swingLimit));
            six->setLimit(5, -glm::radians(swing2), glm::radians(swing2));
            c = std::move(six);
        } else if (auto* s = dynamic_cast<SpringJoint*>(&j)) {
            const btTransform frame(Bt(glm::rotation(glm::vec3(1, 0, 0), axis)), Bt(anchor));
            auto spring = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, a.getWorldTransform().inverse() * frame,
                                                                           b.getWorldTransform().inverse() * frame);
            // All six axes are locked first, then axis 0, the joint's own axis, is opened again
            // between lower and upper. The reverse order would lock the spring as well.
            for (int i = 0; i < 6; ++i) spring->setLimit(i, 0, 0);
            spring->setLimit(0, s->lower, s->upper);
            spring->enableSpring(0, true);
            // The false turns off Bullet's automatic limiting, so the given stiffness and damping
            // are used exactly as they are.
            spring->setStiffness(0, s->stiffness, false);
            spring->setDamping(0, s->damping, false);
            // Zero is the point where both frames coincide, so the spring pulls back towards the
            // pose the bodies had when this world was built.
            spring->setEquilibriumPoint(0, 0.0f);
            c = std::move(spring);
        }
        if (!c) return;
        // The true stops the two joined bodies from colliding with each other.
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }

    SelfGroupFilter filter;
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
};

void SetStepCounters(benchmark::State& state) {
    // Yields the time of one step: the 100 steps are multiplied by the iterations, divided by the
    // elapsed time and inverted. Ten iterations taking 1 s in all give 1 / 1000 s, or 1 ms.
    state.counters["step"] =
        benchmark::Counter(kMeasuredSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EngineStep(benchmark::State& state) {
    float vehicleY = 0.0f;
    int contacts = 0;
    for (auto _ : state) {
        // Building, settling and tearing down the scene happen while the clock is stopped, so only
        // the loop of steps counts.
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) game->Step();
        state.PauseTiming();
        // Read before the scene is destroyed and overwritten each time round, so the reported
        // counters describe the last iteration. A height well under the track's 0.4 shows that the
        // bridge did not hold.
        vehicleY = game->VehicleY();
        contacts = int(game->physics.World().Contacts().size());
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["vehicleY"] = vehicleY;
    state.counters["contacts"] = contacts;
}

// The engine's world alone (Bullet with the layer's contact and trigger tracking), without the
// scene's pose syncing and notifications: splits the layer's cost between the two.
void WorldOnlyStep(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        state.ResumeTiming();
        // Bypasses PhysicsSystem::FixedStep, so the difference from EngineStep is the time spent
        // in the system around the world.
        for (int i = 0; i < kMeasuredSteps; ++i) game->physics.World().Step(kStep);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
}

void RawStep(benchmark::State& state) {
    int bodies = 0, joints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        // The copy is taken after settling, so both step benchmarks start from the same resting
        // scene. Making it is untimed.
        auto raw = std::make_unique<RawWorld>(*game);
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) raw->Step();
        state.PauseTiming();
        bodies = raw->BodyCount();
        joints = raw->JointCount();
        raw.reset();
        game.reset();
        state.ResumeTiming();
    }
    SetStepCounters(state);
    state.counters["bodies"] = bodies;
    state.counters["joints"] = joints;
}

// Frames of 1/60 s timed one by one: five of every six run one physics step, the sixth none.
void BusiestFrame(benchmark::State& state) {
    constexpr int kFrames = 120;
    // Lives outside the loop, so the percentiles cover all iterations together: 5 times 120 frames
    // are 600 samples. The 99th percentile is then index 593 of the sorted list, the truncated
    // 0.99 * 599.
    gr::bench::Samples frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<GameWorld>();
        if (!game->ok) {
            state.SkipWithError("the scene could not be built");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) frames.Time([&] { game->Frame(); });
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    frames.Report(state);
}

}  // namespace

// The iteration count is fixed because the library would otherwise choose it from the measured
// time alone, without regard to the costly untimed scene building. Ten iterations make 1000 timed
// steps.
BENCHMARK(EngineStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(WorldOnlyStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(RawStep)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BusiestFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
