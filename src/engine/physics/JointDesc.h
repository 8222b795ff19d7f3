#pragma once
#include <array>
#include <limits>
#include <optional>

#include "engine/physics/BodyDesc.h"
#include "engine/physics/PhysicsTypes.h"

namespace gr {

enum class JointType { Fixed, Hinge, SixDof, ConeTwist };

// One axis of a six-axis joint, in the joint frame: indices 0-2 translate along x, y, z and 3-5
// rotate about x, y, z (metres and radians). lower == upper locks the axis, lower < upper limits
// it, lower > upper leaves it free.
struct JointAxis {
    float lower = 0.0f;
    float upper = 0.0f;
    bool spring = false;
    float stiffness = 0.0f;    // N/m or N·m/rad, used as given (never capped by the two masses)
    float damping = 0.0f;      // N·s/m or N·m·s/rad, used as given
    float equilibrium = 0.0f;  // rest offset of the spring from the pose at creation
};

// A joint between bodyA and bodyB, or between bodyA and the world when bodyB is invalid. Anchor,
// axis and frame are in world space at creation; the joint keeps the relative pose the bodies had
// then. Axis coordinates, limits, hinge angle and motor speed measure bodyB relative to bodyA, or
// for a joint to the world bodyA's own motion. It breaks after a step in which the force it
// applied exceeded breakForce.
struct JointDesc {
    JointType type = JointType::Fixed;
    BodyHandle bodyA;
    BodyHandle bodyB;
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{0.0f, 0.0f, 1.0f};            // Hinge: rotation axis
    glm::quat frame = glm::identity<glm::quat>();  // SixDof: orientation of the joint frame
    float breakForce = std::numeric_limits<float>::infinity();
    bool collideConnected = false;
    // Off: the solver does not total the joint's force for AppliedForce, which then reads 0, unless
    // the joint can break (a finite breakForce is always measured). Measuring costs a little on
    // every step for every joint.
    bool measureForce = true;
    std::optional<float> stopErp;  // error reduction of limits and locked axes; Fixed defaults to 0.8

    // Hinge
    bool limit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool motor = false;
    float motorTargetVelocity = 0.0f;  // rad/s of B relative to A about the axis
    float motorMaxTorque = 0.0f;       // N·m

    // SixDof
    std::array<JointAxis, 6> axes{};

    // ConeTwist: `axis` is the twist axis; B swings off it by at most swingSpan1 and swingSpan2
    // (radians, about the two axes across it, each limited on its own) and twists about it within
    // plus or minus twistSpan.
    float swingSpan1 = 0.0f;
    float swingSpan2 = 0.0f;
    float twistSpan = 0.0f;

    PhysicsUserData userData;

    static JointDesc Fixed(BodyHandle a, BodyHandle b, const glm::vec3& anchor) {
        JointDesc d;
        d.type = JointType::Fixed;
        d.bodyA = a;
        d.bodyB = b;
        d.anchor = anchor;
        return d;
    }
    static JointDesc Hinge(BodyHandle a, BodyHandle b, const glm::vec3& anchor, const glm::vec3& axis) {
        JointDesc d;
        d.type = JointType::Hinge;
        d.bodyA = a;
        d.bodyB = b;
        d.anchor = anchor;
        d.axis = axis;
        return d;
    }
    // A ball and socket with cone and twist limits: a shoulder, a hip, a neck.
    static JointDesc ConeTwist(BodyHandle a, BodyHandle b, const glm::vec3& anchor, const glm::vec3& twistAxis,
                               float swingSpan1, float swingSpan2, float twistSpan) {
        JointDesc d;
        d.type = JointType::ConeTwist;
        d.bodyA = a;
        d.bodyB = b;
        d.anchor = anchor;
        d.axis = twistAxis;
        d.swingSpan1 = swingSpan1;
        d.swingSpan2 = swingSpan2;
        d.twistSpan = twistSpan;
        return d;
    }
    // Every axis locked; free or spring the ones needed through `axes`.
    static JointDesc SixDof(BodyHandle a, BodyHandle b, const glm::vec3& anchor,
                            const glm::quat& frame = glm::identity<glm::quat>()) {
        JointDesc d;
        d.type = JointType::SixDof;
        d.bodyA = a;
        d.bodyB = b;
        d.anchor = anchor;
        d.frame = frame;
        return d;
    }
    // Translation along one frame axis (0, 1 or 2) within [lower, upper], a spring on it when
    // stiffness > 0, everything else locked: a wheel suspension or a bridge plank.
    static JointDesc Spring(BodyHandle a, BodyHandle b, const glm::vec3& anchor, const glm::quat& frame,
                            int linearAxis, float lower, float upper, float stiffness, float damping) {
        JointDesc d = SixDof(a, b, anchor, frame);
        JointAxis& ax = d.axes[static_cast<std::size_t>(linearAxis)];
        ax.lower = lower;
        ax.upper = upper;
        ax.spring = stiffness > 0.0f;
        ax.stiffness = stiffness;
        ax.damping = damping;
        return d;
    }
};

}  // namespace gr
