#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace gr {

class BodyPart;
class FixedJoint;
class Joint;
class Object;

// The breakable fixed joints that hold the vehicle's parts together.
struct PartJoints {
    // A new fixed joint on `owner`'s object, made now at the parts' current poses with the
    // physics' default anchor (the owner's origin), connected to `to`'s rigid body.
    static FixedJoint* Add(BodyPart& owner, const BodyPart& to, float breakForce,
                           const glm::vec3* axis = nullptr);
    // The first fixed joint on the object that is not already on its way out, or null.
    static FixedJoint* FirstFixed(const Object& object);
    // Whether a fixed joint on the object still holds it to a live body: false once its joints
    // broke, were cut by a detach, or were never made.
    static bool IsJoined(const Object& object);
    // The same answer, for a part that asks every physics step: `holding` remembers the joint
    // that held it last time, which is checked first, so the object's components are searched
    // only once that joint is gone.
    static bool IsJoined(const Object& object, Ref<FixedJoint>& holding);
    // Takes the joint out of the physics at once, so that the later steps of this frame already
    // run without it, and destroys its component at the end of the frame.
    static void Destroy(Joint& joint);
};

}  // namespace gr
