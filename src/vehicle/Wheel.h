#pragma once
#include <glm/gtc/quaternion.hpp>

#include "build/BodyPart.h"
#include "engine/physics/FixedJoint.h"
#include "vehicle/IMovable.h"
#include "vehicle/IReverseable.h"

namespace gr {

// The driving part: a mount (`rb`, fixed to one block), a suspension body and the wheel body
// that spins, joined by the template's own joints. While driven it turns the wheel body with a
// torque every physics step; otherwise it holds the wheel body still.
class Wheel : public BodyPart, public IMovable, public IReverseable {
public:
    Ref<RigidBody> wheelRb;
    Ref<RigidBody> suspensionRb;
    float speed = 0.0f;
    bool isSpin = false;
    // In the wheel part's local axes.
    glm::vec3 torqueDirection{0.0f, 0.0f, -1.0f};
    // World rotation after the last TurnTo.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void Fields(FieldTable<Wheel>& t) {
        AddFields(t);
        t.Field("wheelRb", &Wheel::wheelRb).Field("suspensionRb", &Wheel::suspensionRb).Field("speed", &Wheel::speed)
            .Field("torqueDirection", &Wheel::torqueDirection);
    }

    // Turns the part so that its up axis points at `part` along the grid axis between them.
    void TurnTo(const BodyPart* part);
    // Activates the wheel and fixes it to `part`, replacing an earlier fixed joint.
    void Connect(BodyPart* part);

    void ReturnToCell() override;
    void Launch() override;
    void Construct() override;
    void Move() override { isSpin = true; }
    void Stop() override { isSpin = false; }
    void Reverse() override { torqueDirection = -torqueDirection; }

    void FixedUpdate() override;

private:
    Ref<FixedJoint> holding_;  // the joint that held the part at the last step
};

}  // namespace gr
