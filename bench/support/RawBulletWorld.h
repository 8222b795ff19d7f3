/*
 * Takes a snapshot of a loaded scene and builds a second, independent simulation from it. All
 * copying happens in the constructor: static colliders go in first, then bodies, then joints,
 * because a joint finds its two ends in the map that adding bodies fills. Shapes, objects and
 * constraints belong to vectors here, while the Bullet world holds only plain pointers to them, so
 * teardown order matters. After construction nothing is read from the engine again: each step
 * advances this world alone, and the counters and mean position let a caller compare the two.
 */
#pragma once
// The engine's physics world rebuilt in plain Bullet, as a baseline: every enabled body with its
// enabled solid colliders, every static collider (the track's convex pieces included) and every
// joint, from the engine's own descriptions, with the same masses, inertia, damping, friction,
// sleeping, kinematic flags, plane locks, joint frames, limits, springs, error reduction,
// continuous-collision thresholds, self-collision filter and solver iterations. Stepping both
// side by side gives the cost of our layer (pose syncing, contact tracking and dispatch, joint
// break checks, the ground's seam handling and the sweep against compounds) as a ratio.
//
// Kept header-only and in plain Bullet on purpose: it must not reuse the layer it measures. The one
// exception is on request: `engineRows` gives it the engine's solver (RowSolver, the same rows
// done on four lanes, bit for bit alike), so a ratio can leave the solver's inner loop out.
#include <btBulletDynamicsCommon.h>
#include <LinearMath/btGeometryUtil.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/RowSolver.h"

namespace gr::bench {

class RawBulletWorld {
public:
    // stepLength: what Step will be given (a hinge motor's torque limit is an impulse per step).
    RawBulletWorld(Scene& scene, PhysicsWorld& engine, float stepLength, bool engineRows = false)
        : stepLength_(stepLength),
          dispatcher_(&config_),
          solver_(engineRows ? std::make_unique<RowSolver>() : std::make_unique<btSequentialImpulseConstraintSolver>()),
          world_(&dispatcher_, &broadphase_, solver_.get(), &config_) {
        // Set before anything is added: the broadphase creates pairs as soon as an object enters
        // it, and pairs made earlier would not have passed through this filter.
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
        // Also needed before the bodies: adding a body hands it the world's gravity, whereas a
        // later change reaches only bodies that are awake, so those copied asleep would miss it.
        world_.setGravity(Bt(engine.Gravity()));
        // Bounding boxes are then refreshed only for active objects. Statics are put to sleep in
        // AddStatic, so their boxes are computed once, when they are added.
        world_.setForceUpdateAllAabbs(false);
        world_.getSolverInfo().m_numIterations = engine.SolverIterations();
        std::vector<RigidBody*> bodies;
        std::vector<Collider*> colliders;
        std::vector<Joint*> joints;
        for (Object* root : scene.Roots()) {
            for (RigidBody* rb : root->GetComponentsInChildren<RigidBody>()) bodies.push_back(rb);
            for (Collider* c : root->GetComponentsInChildren<Collider>()) colliders.push_back(c);
            for (Joint* j : root->GetComponentsInChildren<Joint>()) joints.push_back(j);
        }
        // A collider without a body is static. Those that belong to a body are picked up by
        // AddBody instead, so no collider is added by both.
        for (Collider* c : colliders)
            if (!c->AttachedBody() && c->IsAttached() && engine.IsColliderEnabled(c->Handle())) AddStatic(*c);
        for (RigidBody* rb : bodies)
            if (rb->HasBody() && engine.IsBodyEnabled(rb->Handle())) AddBody(*rb, engine);
        // Last, since AddJoint looks up both ends with BodyOf and drops the joint if one is
        // absent.
        for (Joint* j : joints) AddJoint(*j);
    }

    // Members are destroyed in reverse order, so the bodies and statics would be gone before
    // world_, whose destructor still visits every object left in it. Hence everything is taken out
    // first, and constraints before bodies, because removing a constraint touches the bodies it
    // links.
    ~RawBulletWorld() {
        for (auto& j : joints_) world_.removeConstraint(j.get());
        for (auto& b : rigid_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    // The world points at the filter, dispatcher and broadphase inside this very object, so a copy
    // would refer to the original's members.
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    // Not inlined, so that an instruction count can be limited to it.
    [[gnu::noinline]] void Step() { world_.stepSimulation(stepLength_, 0); }

    // Null for a body that was not copied, such as a disabled one, and for a null argument, which
    // is never a key. AddJoint relies on this.
    btRigidBody* BodyOf(const RigidBody* rb) const {
        auto it = bodies_.find(rb);
        return it == bodies_.end() ? nullptr : it->second;
    }
    int BodyCount() const { return int(rigid_.size()); }
    int JointCount() const { return int(joints_.size()); }
    // Counts only bodies fully asleep; one that merely wants to sleep, waiting for the rest of its
    // island, is still awake here.
    int SleepingCount() const {
        int n = 0;
        for (const auto& b : rigid_) n += b->getActivationState() == ISLAND_SLEEPING;
        return n;
    }
    // Kinematic bodies count in the mean too, at the pose they were copied with. A world without
    // bodies gives 0 rather than a division by zero.
    float MeanX() const {
        float sum = 0.0f;
        for (const auto& b : rigid_) sum += b->getWorldTransform().getOrigin().x();
        return rigid_.empty() ? 0.0f : sum / float(rigid_.size());
    }

    static btVector3 Bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
    // Bullet takes w last while glm's own constructor takes it first, so the parts are passed by
    // name.
    static btQuaternion Bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
    static btTransform Bt(const glm::vec3& p, const glm::quat& q) { return btTransform(Bt(q), Bt(p)); }

private:
    // Limbs of one figure that asked not to collide with each other.
    struct SelfGroupFilter : btOverlapFilterCallback {
        // Only bodies with self-collision off are entered, each with the identity of its topmost
        // object. A body not listed here is filtered by group and mask alone.
        std::map<const btCollisionObject*, std::uintptr_t> groups;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            // A custom callback replaces Bullet's built-in group and mask test, so both directions
            // of it must be repeated here. Without it, statics would pair with each other.
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto a = groups.find(static_cast<const btCollisionObject*>(p0->m_clientObject));
            auto b = groups.find(static_cast<const btCollisionObject*>(p1->m_clientObject));
            // Rejects a pair only if both are listed under the same root. Two limbs of one figure
            // are skipped, but a limb still meets the ground, other figures, and a part of its own
            // figure that is not listed.
            return !(a != groups.end() && b != groups.end() && a->second == b->second);
        }
    };

    // The address serves purely as an identity to compare and is never turned back into a pointer.
    static std::uintptr_t RootOf(const Object& o) {
        const Object* root = &o;
        while (root->Parent()) root = root->Parent();
        return reinterpret_cast<std::uintptr_t>(root);
    }

    // A hull whose faces are pulled in by its margin, so that with the margin it matches its points.
    std::unique_ptr<btConvexHullShape> Hull(const std::vector<glm::vec3>& source, const glm::vec3& scale, float margin) {
        // The scale goes into the points before shrinking, so the margin is taken off at final
        // size when the caller passes a real scale.
        btAlignedObjectArray<btVector3> points;
        for (const glm::vec3& p : source) points.push_back(Bt(p * scale));
        auto hull = std::make_unique<btConvexHullShape>();
        // With 0, the hull keeps Bullet's default margin, and the shrinking below uses that value.
        if (margin > 0.0f) hull->setMargin(margin);
        btAlignedObjectArray<btVector3> planes, shrunk;
        btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
        // Normals point outwards and the fourth number is minus the distance, so adding the margin
        // moves a face inwards. A face at x = 0.5 has -0.5; with a margin of 0.01 it becomes
        // -0.49, and the margin then brings the surface back to 0.5.
        for (int i = 0; i < planes.size(); ++i) planes[i][3] += hull->getMargin();
        btGeometryUtil::getVerticesFromPlaneEquations(planes, shrunk);
        // A piece thinner than twice the margin has its faces cross and leaves too few corners for
        // a solid. The unshrunk points are used then, and the shape ends up larger by the margin.
        const btAlignedObjectArray<btVector3>& use = shrunk.size() >= 4 ? shrunk : points;
        // Passing false puts off the bounding box update, so recalcLocalAabb must follow once all
        // points are in.
        for (int i = 0; i < use.size(); ++i) hull->addPoint(use[i], false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }

    // The result is owned by shapes_ and stays valid when that vector grows, since only the owning
    // pointers move. Null means there is no shape to add, and both callers check for it. The
    // collider's centre offset is not included: callers put it into the transform.
    btCollisionShape* Shape(const Collider& c) {
        const ShapeDesc d = c.Shape();
        const glm::vec3 scale = c.GetTransform().LossyScale();
        std::unique_ptr<btCollisionShape> shape;
        switch (d.type) {
            case ShapeType::Box: shape = std::make_unique<btBoxShape>(Bt(d.halfExtents)); break;
            case ShapeType::Sphere: shape = std::make_unique<btSphereShape>(d.radius); break;
            case ShapeType::Capsule: {
                // Bullet measures a capsule between the centres of its end caps. Height 2 with
                // radius 0.5 gives a core of 1; height 0.8 would give -0.2 and is held at 0, which
                // leaves a sphere.
                const float core = std::max(0.0f, d.height - 2.0f * d.radius);
                if (d.axis == Axis::X) shape = std::make_unique<btCapsuleShapeX>(d.radius, core);
                else if (d.axis == Axis::Z) shape = std::make_unique<btCapsuleShapeZ>(d.radius, core);
                else shape = std::make_unique<btCapsuleShape>(d.radius, core);
                break;
            }
            case ShapeType::Cylinder: {
                const float h = 0.5f * d.height;
                // Bullet wants half extents here, so half the height goes on the cylinder's own
                // axis and the radius on the other two.
                if (d.axis == Axis::X) shape = std::make_unique<btCylinderShapeX>(btVector3(h, d.radius, d.radius));
                else if (d.axis == Axis::Z) shape = std::make_unique<btCylinderShapeZ>(btVector3(d.radius, d.radius, h));
                else shape = std::make_unique<btCylinderShape>(btVector3(d.radius, h, d.radius));
                break;
            }
            case ShapeType::ConvexHull: shape = Hull(d.points, glm::vec3(1.0f), 0.0f); break;
            case ShapeType::ConvexPieces: {
                // Baked scale and a thin margin, as the ground is made.
                auto compound = std::make_unique<btCompoundShape>(true, int(d.pieces.size()));
                for (const auto& piece : d.pieces) {
                    shapes_.push_back(Hull(piece, scale, 0.01f));
                    compound->addChildShape(btTransform::getIdentity(), shapes_.back().get());
                }
                // Returns without reaching the scaling below, because the pieces already contain
                // the scale and would get it twice.
                shapes_.push_back(std::move(compound));
                return shapes_.back().get();
            }
            case ShapeType::TriangleMesh: return nullptr;  // no ground of ours is a mesh any more
        }
        // A mirrored transform has a negative scale; only its size is used, so -2 counts as 2.
        shape->setLocalScaling(Bt(glm::abs(scale)));
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    void AddStatic(const Collider& c) {
        btCollisionShape* shape = Shape(c);
        if (!shape) return;
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // A trigger still produces overlaps but pushes nothing.
        if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setFriction(c.friction);
        const Transform& t = c.GetTransform();
        // Must be set before the object is added, as its bounding box is computed at that moment
        // and not refreshed while it sleeps.
        o->setWorldTransform(Bt(t.TransformPoint(c.center), t.Rotation()));
        const int group = c.isTrigger ? int(btBroadphaseProxy::SensorTrigger) : int(btBroadphaseProxy::StaticFilter);
        // The XOR clears the object's own bit from the all-ones mask, so statics never pair with
        // statics, nor triggers with triggers.
        world_.addCollisionObject(o.get(), group, btBroadphaseProxy::AllFilter ^ group);
        o->forceActivationState(ISLAND_SLEEPING);
        statics_.push_back(std::move(o));
    }

    void AddBody(RigidBody& rb, PhysicsWorld& engine) {
        const Transform& t = rb.GetTransform();
        const glm::quat inv = glm::inverse(t.Rotation());
        std::vector<const Collider*> own;
        // The search also reaches colliders below nested bodies; comparing the attached body
        // leaves those to their own body.
        for (Collider* c : rb.GetObject().GetComponentsInChildren<Collider>(true))
            if (c->AttachedBody() == &rb && !c->isTrigger && engine.IsColliderEnabled(c->Handle())) own.push_back(c);
        auto compound = std::make_unique<btCompoundShape>(true, int(own.size()));
        btCollisionShape* direct = nullptr;
        for (const Collider* c : own) {
            btCollisionShape* child = Shape(*c);
            if (!child) continue;
            // World offset turned back into the body's axes: for an unrotated body at x = 3 and a
            // collider centre at x = 3.5, the local offset is 0.5.
            const glm::vec3 local = inv * (c->GetTransform().TransformPoint(c->center) - t.Position());
            const glm::quat localRot = inv * c->GetTransform().Rotation();
            // As the layer does: a lone collider at the body's origin is the body's shape itself.
            if (own.size() == 1 && local == glm::vec3(0.0f) && localRot == glm::identity<glm::quat>()) direct = child;
            compound->addChildShape(Bt(local, localRot), child);
        }
        btCollisionShape* shape = direct ? direct : compound.get();
        // The compound is kept only when it is used. Otherwise it dies with this function, while
        // the lone child lives on in shapes_.
        if (!direct) shapes_.push_back(std::move(compound));
        const bool kinematic = engine.IsKinematic(rb.Handle());
        btVector3 inertia(0, 0, 0);
        // Bullet treats zero mass as immovable, which is what a kinematic body must be to the
        // solver.
        const float mass = kinematic ? 0.0f : rb.mass;
        if (!kinematic) {
            shape->calculateLocalInertia(mass, inertia);
            inertia *= Bt(rb.inertiaScale);
            // Bullet reads zero inertia as unable to turn about that axis. A body without solid
            // colliders has an empty shape and gets zero on all three, so each becomes a tenth of
            // the mass: 0.2 for mass 2. The negated test catches NaN as well.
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
        // Has to precede addRigidBody, where the first pairs are already filtered.
        if (!rb.selfCollision) filter_.groups[body.get()] = RootOf(rb.GetObject());
        if (rb.continuous && !own.empty()) {
            btVector3 lo, hi;
            // Sizes follow the thinnest side. For half extents of 0.5, 0.2 and 1 the swept sphere
            // has radius 0.16, and the sweep starts once a step moves the body more than 0.1.
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = 0.5f * (hi - lo);
            body->setCcdSweptSphereRadius(0.8f * half[half.minAxis()]);
            body->setCcdMotionThreshold(0.5f * half[half.minAxis()]);
        }
        if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A planar body moves in x and y and turns about z only.
        if (engine.IsPlanar(rb.Handle())) {
            body->setLinearFactor(btVector3(1, 1, 0));
            body->setAngularFactor(btVector3(0, 0, 1));
        }
        if (!kinematic) {
            body->setLinearVelocity(Bt(rb.Velocity()));
            body->setAngularVelocity(Bt(rb.AngularVelocity()));
        }
        if (kinematic || rb.neverSleep) body->forceActivationState(DISABLE_DEACTIVATION);
        else body->forceActivationState(engine.IsSleeping(rb.Handle()) ? ISLAND_SLEEPING : ACTIVE_TAG);
        // The same way to sleep: a body that has been still for a while falls asleep as soon.
        body->setDeactivationTime(engine.StillTime(rb.Handle()));
        // Comes after the flags, shape and pose are final: Bullet derives the collision group and
        // the bounding box from them here, and puts a kinematic body in the static group.
        world_.addRigidBody(body.get());
        bodies_[&rb] = body.get();
        rigid_.push_back(std::move(body));
    }

    // Joint frames as the layer makes them: body B against body A, a joint to the world with the
    // world first; hinges turn about z of their frame, cones twist about x.
    void AddJoint(const Joint& j) {
        if (!j.IsCreated()) return;
        btRigidBody* own = BodyOf(j.OwnBody());
        btRigidBody* other = j.connectedBody ? BodyOf(j.connectedBody.Get()) : nullptr;
        // A joint whose connected body was not copied is left out; going on would tie its own body
        // to the world instead.
        if (!own || (j.connectedBody && !other)) return;
        const JointDesc d = j.CurrentDesc();
        btRigidBody& a = other ? *own : btTypedConstraint::getFixedBody();
        btRigidBody& b = other ? *other : *own;
        btQuaternion rotation = Bt(d.frame);
        if (d.type == JointType::Hinge) rotation = shortestArcQuat(btVector3(0, 0, 1), Bt(glm::normalize(d.axis)));
        if (d.type == JointType::ConeTwist) rotation = shortestArcQuat(btVector3(1, 0, 0), Bt(glm::normalize(d.axis)));
        const btTransform frame(rotation, Bt(d.anchor));
        // The anchor is in world space. Both local frames come from the same world frame at the
        // copied poses, so the joint starts with no gap. The fixed body sits at the origin, which
        // makes its frame the world frame itself.
        const btTransform fa = a.getWorldTransform().inverse() * frame;
        const btTransform fb = b.getWorldTransform().inverse() * frame;
        std::unique_ptr<btTypedConstraint> c;
        switch (d.type) {
            case JointType::Fixed: {
                auto fixed = std::make_unique<btFixedConstraint>(a, b, fa, fb);
                for (int i = 0; i < 6; ++i) fixed->setParam(BT_CONSTRAINT_STOP_ERP, d.stopErp.value_or(0.8f), i);
                c = std::move(fixed);
                break;
            }
            case JointType::Hinge: {
                auto hinge = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
                if (d.limit) hinge->setLimit(d.lowerAngle, d.upperAngle);
                if (d.stopErp) hinge->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, -1);
                // For example, a torque limit of 50 at a step of 0.02 becomes an impulse of 1.
                if (d.motor) hinge->enableAngularMotor(true, d.motorTargetVelocity, d.motorMaxTorque * stepLength_);
                c = std::move(hinge);
                break;
            }
            case JointType::SixDof: {
                auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb);
                for (int i = 0; i < 6; ++i) {
                    const JointAxis& ax = d.axes[std::size_t(i)];
                    // Axes 0 to 2 are linear and 3 to 5 angular. By Bullet's convention equal
                    // limits lock an axis and a lower limit above the upper one frees it.
                    six->setLimit(i, ax.lower, ax.upper);
                    if (ax.spring) {
                        six->enableSpring(i, true);
                        // False keeps Bullet from reducing stiffness, and damping below, to what
                        // it deems stable for the step, so the described values act unchanged.
                        six->setStiffness(i, ax.stiffness, false);
                        six->setDamping(i, ax.damping, false);
                        six->setEquilibriumPoint(i, ax.equilibrium);
                    }
                    if (d.stopErp) six->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, i);
                }
                c = std::move(six);
                break;
            }
            case JointType::ConeTwist: {
                auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, fa, fb);
                // Expressed as a six-axis joint: position locked, twist about x on axis 3, the two
                // swings on 4 and 5. A twist span of 0.3 allows -0.3 to 0.3.
                for (int i = 0; i < 3; ++i) six->setLimit(i, 0.0f, 0.0f);
                six->setLimit(3, -d.twistSpan, d.twistSpan);
                six->setLimit(4, -d.swingSpan1, d.swingSpan1);
                six->setLimit(5, -d.swingSpan2, d.swingSpan2);
                if (d.stopErp)
                    for (int i = 0; i < 6; ++i) six->setParam(BT_CONSTRAINT_STOP_ERP, *d.stopErp, i);
                c = std::move(six);
                break;
            }
        }
        // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
        // negation.
        world_.addConstraint(c.get(), !d.collideConnected);
        joints_.push_back(std::move(c));
    }

    // Step passes it with zero substeps, which makes Bullet advance exactly once by this length,
    // with no leftover time carried over.
    float stepLength_;
    SelfGroupFilter filter_;
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    // Declared after the filter, configuration, dispatcher, broadphase and solver it points to, so
    // it is built after them and destroyed before them. Keep this order.
    btDiscreteDynamicsWorld world_;
    // Declared before the objects that use the shapes, so the shapes outlive them.
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> rigid_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    // Non-owning: the engine's component to its copy in rigid_.
    std::map<const RigidBody*, btRigidBody*> bodies_;
};

}  // namespace gr::bench
