#pragma once
#include <glm/gtc/quaternion.hpp>

#include "build/BodyPart.h"
#include "engine/physics/FixedJoint.h"
#include "vehicle/IMovable.h"

namespace gr {

// The thrust part: its own body (`rb`, fixed to one block) is pushed along the flow direction
// every physics step while driven, and the propeller body `fanRb` is spun about that axis. An
// idle fan does not hold its propeller; the propeller only slows down as the physics damps it.
class Fan : public BodyPart, public IMovable {
public:
    float fanSpeed = 0.0f;
    float force = 0.0f;
    bool isSpin = false;
    Ref<RigidBody> fanRb;
    // In the fan part's local axes: (0, 1, 0) or (0, -1, 0) after TurnTo.
    glm::vec3 flowDirection{0.0f};
    // World rotation after the last TurnTo.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void Fields(FieldTable<Fan>& t) {
        AddFields(t);
        t.Field("fanSpeed", &Fan::fanSpeed).Field("force", &Fan::force).Field("fanRb", &Fan::fanRb);
    }

    // Turns the part's up axis away from `part` and picks the flow direction, so that a fan above
    // or below its block lifts and one beside it pushes towards +x.
    void TurnTo(const BodyPart* part);
    // Activates the fan and fixes it to `part`, replacing an earlier fixed joint.
    void Connect(BodyPart* part);
    // The thrust this step would apply in world axes while driven.
    glm::vec3 WorldThrust() const;

    void ReturnToCell() override;
    void Launch() override;
    void Construct() override;
    void Move() override { isSpin = true; }
    void Stop() override { isSpin = false; }

    void FixedUpdate() override;

private:
    Ref<FixedJoint> holding_;  // the joint that held the part at the last step
};

}  // namespace gr
