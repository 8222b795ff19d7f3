/*
 * Tests numbers for NaN and infinity and tells the caller whether to use them. Each overload falls
 * through to Refuse on failure, which returns false, so one expression both reports and answers.
 * The warning flags are kept per kind, shared by the overloads, and stay set for the life of the
 * guard.
 */
#include "engine/physics/InputGuard.h"

#include <cmath>

#include "engine/core/Log.h"

namespace gr {
namespace {

const char* KindName(GuardKind kind) {
    switch (kind) {
        case GuardKind::Force: return "force";
        case GuardKind::Torque: return "torque";
        case GuardKind::Velocity: return "velocity";
        case GuardKind::Pose: return "pose";
        case GuardKind::Value: return "value";
        case GuardKind::Count: break;
    }
    return "input";
}

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

bool InputGuard::Accept(GuardKind kind, const glm::vec3& v) { return IsFinite(v) || Refuse(kind); }

bool InputGuard::Accept(GuardKind kind, const glm::vec4& v) {
    return (IsFinite(glm::vec3(v)) && std::isfinite(v.w)) || Refuse(kind);
}

bool InputGuard::Accept(GuardKind kind, float v) { return std::isfinite(v) || Refuse(kind); }

bool InputGuard::Accept(const Pose& pose) {
    const glm::quat& q = pose.rotation;
    // One check on the squared length covers all four components, since a NaN or infinity in one
    // carries into the sum. Overflow counts as well: a component of 1e20 squares to infinity.
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // A zero quaternion is as unusable as a NaN one.
    const bool ok = IsFinite(pose.position) && std::isfinite(len2) && len2 > 1e-12f;
    return ok || Refuse(GuardKind::Pose);
}

bool InputGuard::Refuse(GuardKind kind) {
    bool& warned = warned_[std::size_t(kind)];
    if (!warned) {
        warned = true;
        Log::Warning("physics: ignored a non-finite {} (further ones are ignored silently)", KindName(kind));
    }
    return false;
}

}  // namespace gr
