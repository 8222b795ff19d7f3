#pragma once
#include <cstdint>
#include <string>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeDesc.h"

namespace gr {

// What a caller can hang on a body, collider or joint to find its own object again.
struct PhysicsUserData {
    void* user = nullptr;
    std::int64_t id = 0;
    std::string tag;
};

struct BodyDesc {
    Pose pose;                       // of the body origin, which is also its centre of mass
    float mass = 1.0f;               // kept while kinematic, used again when switched to dynamic
    bool kinematic = false;          // moved by the caller, pushes dynamic bodies, ignores forces
    glm::vec3 linearVelocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.5f;
    float restitution = 0.0f;
    float rollingFriction = 0.0f;
    // Below both speeds (m/s, rad/s) for two seconds a body that may sleep does.
    float sleepLinear = 0.8f;
    float sleepAngular = 1.0f;
    glm::vec3 inertiaScale{1.0f};    // multiplies the inertia computed from the colliders
    bool planar = false;             // translate in x/y only, rotate about z only
    bool neverSleep = false;
    // Bodies that share a non-zero self group never collide with each other.
    std::uint64_t selfGroup = 0;
    // Continuous collision against static geometry: a fast body is stopped at a surface it would
    // pass within one step. The probe is sized from the body's colliders.
    bool continuous = false;
    PhysicsUserData userData;
};

// A collider attached to a body joins the body's shape at localPose (relative to the body origin);
// without a body it is static geometry placed at localPose in world space. A trigger never pushes
// anything: it only reports colliders entering it, and when attached to a body it follows it.
struct ColliderDesc {
    ShapeDesc shape;
    Pose localPose;
    glm::vec3 scale{1.0f};
    bool trigger = false;
    bool enabled = true;
    float friction = 0.5f;     // static colliders only; a body's own friction applies to its colliders
    float restitution = 0.0f;  // static colliders only
    PhysicsUserData userData;
};

}  // namespace gr
