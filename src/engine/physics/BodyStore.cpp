/*
 * Creates bodies and colliders as records that own their Bullet objects, and moves those objects
 * in and out of the world. A solid collider on a body has no object of its own: RebuildShape
 * merges it into the body's shape. Static colliders and triggers get a separate collision object,
 * and a trigger on a body is placed again from the body's pose. Changes to shape or kinematic
 * state take the body out of the world, edit it and put it back, so the inWorld and objectInWorld
 * flags must match what Bullet holds.
 */
#include "engine/physics/BodyStore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PieceContacts.h"

namespace gr {
namespace {

bool IsIdentity(const Pose& p) { return p.position == glm::vec3(0.0f) && p.rotation == glm::identity<glm::quat>(); }

template <typename T>
void EraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

BodyStore::BodyStore(btDiscreteDynamicsWorld& world) : world_(world) {}

// The world outlives the store and holds raw pointers into the records, so the objects leave it
// here, before the member pools are destroyed.
BodyStore::~BodyStore() {
    bodies_.ForEach([this](BodyRecord& b) {
        if (b.inWorld) world_.removeRigidBody(b.rigid.get());
    });
    colliders_.ForEach([this](ColliderRecord& c) { RemoveObject(c); });
}

BodyRecord& BodyStore::CreateBody(const BodyDesc& desc) {
    BodyRecord& b = bodies_.Create();
    b.mass = desc.mass;
    b.inertiaScale = desc.inertiaScale;
    b.kinematic = desc.kinematic;
    b.neverSleep = desc.neverSleep;
    b.selfGroup = desc.selfGroup;
    b.continuous = desc.continuous;
    b.userData = desc.userData;
    b.compound = std::make_unique<btCompoundShape>();

    // Built with zero mass and an empty compound; ApplyMass below sets the real mass, and
    // RebuildShape replaces the shape once colliders arrive.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound.get());
    info.m_startWorldTransform = ToBt(desc.pose);
    info.m_linearDamping = desc.linearDamping;
    info.m_angularDamping = desc.angularDamping;
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_rollingFriction = desc.rollingFriction;
    info.m_spinningFriction = desc.rollingFriction;
    info.m_linearSleepingThreshold = desc.sleepLinear;
    info.m_angularSleepingThreshold = desc.sleepAngular;
    b.rigid = std::make_unique<btRigidBody>(info);
    // Leads from a Bullet object back to its record; the user index tells whether the pointer is a
    // body or a collider. The record must therefore keep its address while the object lives.
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(int(ObjectKind::Body));
    if (b.kinematic) b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyMass(b);
    if (!b.kinematic) {
        b.rigid->setLinearVelocity(ToBt(desc.linearVelocity));
        b.rigid->setAngularVelocity(ToBt(desc.angularVelocity));
    }
    // Comes after the velocities, so a planar body loses the parts it may not have: a linear (1,
    // 2, 3) becomes (1, 2, 0).
    SetPlanar(b, desc.planar);
    ApplyActivation(b);
    AddRigid(b);
    return b;
}

void BodyStore::DestroyBody(BodyRecord& b) {
    RemoveRigid(b);
    // The rigid body goes before the colliders, because its shape points into theirs.
    b.rigid.reset();
    for (ColliderRecord* c : b.colliders) {
        RemoveObject(*c);
        EraseValue(followers_, c);
        colliders_.Destroy(c->handle);
    }
    bodies_.Destroy(b.handle);
}

ColliderRecord* BodyStore::CreateCollider(const ColliderDesc& desc, BodyRecord* body) {
    std::string error;
    std::unique_ptr<ColliderShape> shape = ColliderShape::Build(desc.shape, desc.scale, error);
    if (shape && body && shape->IsStaticOnly()) error = "a triangle mesh or convex pieces can only be static geometry";
    if (!shape || !error.empty()) {
        Log::Warning("physics: collider refused: {}", error);
        return nullptr;
    }
    ColliderRecord& c = colliders_.Create();
    c.localPose = desc.localPose;
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    c.userData = desc.userData;
    c.shape = std::move(shape);
    c.body = body;
    // From here on, a null object means a solid part of a body, and then c.body is set. The
    // setters below rely on this to choose between moving an object and rebuilding a shape.
    if (!body || c.trigger) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape->Get());
        c.object->setUserPointer(&c);
        c.object->setUserIndex(int(ObjectKind::Collider));
        int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        if (c.shape->Faces()) PieceContacts::Mark(*c.object);
        c.object->setFriction(desc.friction);
        c.object->setRestitution(desc.restitution);
    }
    if (body) {
        body->colliders.push_back(&c);
        if (c.trigger) {
            followers_.push_back(&c);
            // Without this the trigger would report the very body it is attached to.
            c.object->setIgnoreCollisionCheck(body->rigid.get(), true);
        } else {
            RebuildShape(*body);
        }
    }
    // If the body is out of the world, the trigger waits for AddRigid to add it.
    if (c.object && c.enabled && (!body || body->inWorld)) AddObject(c);
    return &c;
}

// The order matters: the collider leaves the body's list, the rebuild then makes a shape without
// it, and only after that is the record freed, so the body does not point at a dead shape.
void BodyStore::DestroyCollider(ColliderRecord& c) {
    RemoveObject(c);
    if (BodyRecord* b = c.body) {
        EraseValue(b->colliders, &c);
        EraseValue(followers_, &c);
        if (!c.trigger) RebuildShape(*b);
    }
    colliders_.Destroy(c.handle);
}

void BodyStore::SetColliderEnabled(ColliderRecord& c, bool enabled) {
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    if (!c.object) {
        RebuildShape(*c.body);
    } else if (enabled && (!c.body || c.body->inWorld)) {
        // Enabling a trigger whose body is out of the world ends in the last branch, where
        // RemoveObject does nothing; the stored flag makes AddRigid add it later.
        AddObject(c);
    } else {
        RemoveObject(c);
    }
}

void BodyStore::SetColliderLocalPose(ColliderRecord& c, const Pose& localPose) {
    c.localPose = localPose;
    if (c.object) {
        PlaceObject(c);
    } else {
        RebuildShape(*c.body);
    }
}

void BodyStore::SetInWorld(BodyRecord& b, bool inWorld) {
    if (b.inWorld == inWorld) return;
    if (inWorld) {
        // A body that comes back starts awake with its sleep timer at zero, whatever state it left
        // in.
        ApplyActivation(b);
        AddRigid(b);
    } else {
        RemoveRigid(b);
    }
}

void BodyStore::SetKinematic(BodyRecord& b, bool kinematic) {
    if (b.kinematic == kinematic) return;
    // Flipping the flag alone leaves the body without gravity and with stale collision filtering:
    // take it out, switch flags, mass and activation, then add it back.
    const bool wasInWorld = b.inWorld;
    if (wasInWorld) RemoveRigid(b);
    b.kinematic = kinematic;
    int flags = b.rigid->getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT) : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    // Written before ApplyMass, since setMassProps changes the static bit in these same flags and
    // a later write would undo that.
    b.rigid->setCollisionFlags(flags);
    ApplyMass(b);
    b.rigid->clearForces();
    if (kinematic) {
        b.rigid->setLinearVelocity(btVector3(0, 0, 0));
        b.rigid->setAngularVelocity(btVector3(0, 0, 0));
        // With both transforms equal, the next step derives no velocity from movement made before
        // the switch.
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    }
    ApplyActivation(b);
    if (wasInWorld) AddRigid(b);
}

// On a kinematic body this only stores the value, as ApplyMass keeps Bullet's mass at zero until
// the body turns dynamic.
void BodyStore::SetMass(BodyRecord& b, float mass) {
    b.mass = mass;
    ApplyMass(b);
}

void BodyStore::SetInertiaScale(BodyRecord& b, const glm::vec3& scale) {
    b.inertiaScale = scale;
    ApplyMass(b);
}

void BodyStore::SetPlanar(BodyRecord& b, bool planar) {
    b.planar = planar;
    b.rigid->setLinearFactor(planar ? btVector3(1, 1, 0) : btVector3(1, 1, 1));
    b.rigid->setAngularFactor(planar ? btVector3(0, 0, 1) : btVector3(1, 1, 1));
    if (!planar) return;
    // The factors only filter what is applied from now on; drop what is already there.
    const btVector3 v = b.rigid->getLinearVelocity();
    const btVector3 w = b.rigid->getAngularVelocity();
    b.rigid->setLinearVelocity(btVector3(v.x(), v.y(), 0));
    b.rigid->setAngularVelocity(btVector3(0, 0, w.z()));
}

void BodyStore::SetNeverSleep(BodyRecord& b, bool neverSleep) {
    b.neverSleep = neverSleep;
    ApplyActivation(b);
}

// Teleports the body and wakes it. A dynamic body keeps its velocity, and triggers attached to it
// move at once instead of waiting for FollowBodies.
void BodyStore::SetPose(BodyRecord& b, const btTransform& pose) {
    b.rigid->setWorldTransform(pose);
    // Also the previous pose: a kinematic body derives its velocity from the two, a teleport has none.
    b.rigid->setInterpolationWorldTransform(pose);
    b.rigid->activate(true);
    if (b.inWorld) world_.updateSingleAabb(b.rigid.get());
    for (ColliderRecord* c : b.colliders) {
        if (c->objectInWorld) PlaceObject(*c);
    }
}

void BodyStore::MoveKinematic(BodyRecord& b, const btTransform& pose) {
    if (!b.kinematic) {
        SetPose(b, pose);
        return;
    }
    // The interpolation transform is left alone on purpose: Bullet takes the velocity from the
    // difference, so 0.02 m in a 0.01 s step pushes others at 2 m/s.
    b.rigid->setWorldTransform(pose);
    if (b.inWorld) world_.updateSingleAabb(b.rigid.get());
}

void BodyStore::FollowBodies() {
    for (ColliderRecord* c : followers_) {
        if (c->objectInWorld) PlaceObject(*c);
    }
}

// Appends to out without clearing it. Gathering pointers first lets the caller destroy bodies
// without disturbing the walk over the pool.
void BodyStore::CollectBelow(float y, std::vector<BodyRecord*>& out) {
    bodies_.ForEach([&](BodyRecord& b) {
        if (b.inWorld && !b.kinematic && b.rigid->getWorldTransform().getOrigin().y() < y) out.push_back(&b);
    });
}

void BodyStore::RebuildShape(BodyRecord& b) {
    std::vector<ColliderRecord*> solid;
    for (ColliderRecord* c : b.colliders) {
        if (!c->trigger && c->enabled) solid.push_back(c);
    }
    // A lone collider at the body origin is used as is: a compound of one costs extra per pair.
    const bool direct = solid.size() == 1 && IsIdentity(solid[0]->localPose);
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    if (direct) {
        shape = solid[0]->shape->Get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, int(solid.size()));
        for (ColliderRecord* c : solid) compound->addChildShape(ToBt(c->localPose), c->shape->Get());
        shape = compound.get();
    }
    // Cached pairs and manifolds refer to the old shape and its child indices.
    const bool wasInWorld = b.inWorld;
    // Must precede the shape change, because RemoveRigid wakes the neighbours using the old
    // bounds.
    if (wasInWorld) RemoveRigid(b);
    b.rigid->setCollisionShape(shape);
    // Frees the old compound, so it has to follow setCollisionShape. When a single shape is used
    // directly, this leaves compound null.
    b.compound = std::move(compound);
    // Same order as the compound's children, so a child index from a contact finds its collider
    // here.
    b.shapeChildren = std::move(solid);
    b.directShape = direct;
    ApplyMass(b);
    ApplyContinuous(b);
    // A sleeping body that lost the collider it rested on must fall.
    b.rigid->activate(true);
    if (wasInWorld) AddRigid(b);
}

// Must run while the leaving object still has its old shape and transform. The box grows by 5 cm
// per side: with a floor top at 1.00, a sleeper whose bounds start at 1.03 is still woken.
void BodyStore::WakeAround(const btCollisionObject& leaving) {
    // Bullet leaves bodies asleep when what they rest on leaves the world or changes shape.
    btVector3 min, max;
    leaving.getCollisionShape()->getAabb(leaving.getWorldTransform(), min, max);
    // Written as a negation so that NaN bounds are turned away as well.
    if (!(min.x() <= max.x() && min.y() <= max.y() && min.z() <= max.z())) return;  // an empty shape
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    min -= margin;
    max += margin;
    bodies_.ForEach([&](BodyRecord& other) {
        if (!other.inWorld || other.rigid.get() == &leaving || other.rigid->isActive()) return;
        btVector3 omin, omax;
        other.rigid->getAabb(omin, omax);
        if (TestAabbAgainstAabb2(min, max, omin, omax)) other.rigid->activate(true);
    });
}

// Depends on the current shape, so it runs again after each rebuild.
void BodyStore::ApplyMass(BodyRecord& b) {
    if (b.kinematic) {
        b.rigid->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        b.rigid->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        inertia *= ToBt(b.inertiaScale);
        for (int i = 0; i < 3; ++i) {
            // A body without colliders would not turn at all; give it a half-metre ball's inertia.
            if (!(inertia[i] > 0.0f)) inertia[i] = 0.1f * b.mass;
        }
        b.rigid->setMassProps(b.mass, inertia);
        // Bullet stores gravity as a force, which depends on the mass. Outside the world this can
        // wait, as addRigidBody sets it.
        if (b.inWorld) b.rigid->setGravity(world_.getGravity());
    }
    // setMassProps changes only the local inertia; this brings the world-space tensor in line with
    // it.
    b.rigid->updateInertiaTensor();
}

void BodyStore::ApplyContinuous(BodyRecord& b) {
    if (!b.continuous || b.shapeChildren.empty()) {
        b.rigid->setCcdMotionThreshold(0.0f);
        return;
    }
    // The probe is a ball inside the shape's bounds at their centre. Smaller than the thinnest
    // side, so that it never touches what the body rests on; swept once a step moves the body
    // half that side, well before it could pass a surface.
    btVector3 lo, hi;
    b.rigid->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = 0.5f * (hi - lo);
    // Half of the thinnest side. A box of 1 x 1 x 0.2 gives 0.1, hence a probe radius of 0.08 and
    // a sweep once a step moves it more than 0.05.
    const btScalar thinnest = half[half.minAxis()];
    b.ccdCentre = 0.5f * (lo + hi);
    b.rigid->setCcdSweptSphereRadius(0.8f * thinnest);
    b.rigid->setCcdMotionThreshold(0.5f * thinnest);
}

void BodyStore::ApplyActivation(BodyRecord& b) {
    if (b.kinematic || b.neverSleep) {
        // The plain setter refuses to leave DISABLE_DEACTIVATION, so a body could not be allowed
        // to sleep again without the forced one.
        b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.rigid->forceActivationState(ACTIVE_TAG);
        b.rigid->setDeactivationTime(0.0f);
    }
}

void BodyStore::AddObject(ColliderRecord& c) {
    if (c.objectInWorld) return;
    // Placed before it is added, so the broadphase starts with the right bounds.
    PlaceObject(c);
    const int sensor = btBroadphaseProxy::SensorTrigger;
    const int group = c.trigger ? sensor : int(btBroadphaseProxy::StaticFilter);
    // All bits except its own group: triggers do not meet triggers, nor static colliders each
    // other.
    const int mask = btBroadphaseProxy::AllFilter ^ group;
    world_.addCollisionObject(c.object.get(), group, mask);
    // Static things sleep so that two of them are never tested against each other.
    c.object->forceActivationState(c.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.objectInWorld = true;
}

void BodyStore::RemoveObject(ColliderRecord& c) {
    if (!c.objectInWorld) return;
    WakeAround(*c.object);
    world_.removeCollisionObject(c.object.get());
    c.objectInWorld = false;
}

void BodyStore::PlaceObject(ColliderRecord& c) {
    const btTransform local = ToBt(c.localPose);
    // The local pose is applied first, then the body's. With the body at (1, 0, 0) turned 90
    // degrees about z, a local (1, 0, 0) lands at (1, 1, 0).
    c.object->setWorldTransform(c.body ? c.body->rigid->getWorldTransform() * local : local);
    if (c.objectInWorld) world_.updateSingleAabb(c.object.get());
}

void BodyStore::AddRigid(BodyRecord& b) {
    world_.addRigidBody(b.rigid.get());
    b.inWorld = true;
    // Only triggers have an object here; solid colliders came in with the body's shape.
    for (ColliderRecord* c : b.colliders) {
        if (c->object && c->enabled) AddObject(*c);
    }
}

void BodyStore::RemoveRigid(BodyRecord& b) {
    if (!b.inWorld) return;
    // Neighbours are found by the bounds of this body, so this comes before anything is taken out.
    WakeAround(*b.rigid);
    for (ColliderRecord* c : b.colliders) RemoveObject(*c);
    world_.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

}  // namespace gr
