#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Ref.h"

namespace gr {

using Color = glm::vec4;

class Object;
class Component;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // points from the other collider towards this one
};

// One contact report for one collider pair and one physics step.
struct Collision {
    Ref<Component> collider;      // the other collider
    Ref<Object> object;           // the other collider's object
    Ref<Component> rigidbody;     // the other body, or null for static geometry
    glm::vec3 impulse{0.0f};      // total impulse applied to resolve the pair in this step
    glm::vec3 relativeVelocity{0.0f};  // at the moment the contact began
    std::vector<ContactPoint> contacts;
};

struct TriggerContact {
    Ref<Component> collider;  // the collider that entered
    Ref<Object> object;
};

struct JointBreak {
    Ref<Component> joint;
    float force = 0.0f;
};

}  // namespace gr
