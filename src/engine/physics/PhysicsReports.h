#pragma once
#include <vector>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/PhysicsTypes.h"

namespace gr {

struct ContactPointInfo {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};  // unit, points from collider B towards collider A
    float impulse = 0.0f;    // along the normal, this step
    float separation = 0.0f; // negative while penetrating
};

enum class ContactPhase { Begin, Continue };

// One pair of colliders touching during one step: Begin on the first step they touch, Continue on
// every later step until they part. A and B keep their order for the life of the contact (A has
// the lower handle index). To report to B, negate the normals, the impulse and the velocity.
struct ContactReport {
    ContactPhase phase = ContactPhase::Begin;
    ColliderHandle colliderA;
    ColliderHandle colliderB;
    BodyHandle bodyA;  // invalid for static geometry
    BodyHandle bodyB;
    glm::vec3 impulse{0.0f};           // total impulse the step applied to A
    glm::vec3 relativeVelocity{0.0f};  // velocity of A minus velocity of B when the contact began
    std::vector<ContactPointInfo> points;
};

// A collider entered a trigger. Reported once per collider until it has left the trigger again.
struct TriggerReport {
    ColliderHandle trigger;
    BodyHandle triggerBody;  // invalid for a static trigger
    ColliderHandle other;
    BodyHandle otherBody;    // invalid for static geometry
};

// The joint is already destroyed when this is read: its handle is invalid, its data copied here.
struct JointBreakReport {
    JointHandle joint;
    BodyHandle bodyA;
    BodyHandle bodyB;
    PhysicsUserData userData;
    float force = 0.0f;  // the force that broke it, N
};

struct RayHit {
    ColliderHandle collider;
    BodyHandle body;  // invalid for static geometry
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

}  // namespace gr
