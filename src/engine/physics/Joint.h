#pragma once
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/physics/JointDesc.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"

namespace gr {

class RigidBody;

// A joint between the rigid body on this object and `connectedBody` (or the world when none). The
// joint is made at Start when it comes from a template, or by Create() when code adds it or when
// createAtStart is false (a ragdoll joins its limbs at the poses they have when it falls). When it
// breaks, every component of the object hears OnJointBreak and the joint component is destroyed.
class Joint : public Component {
public:
    Ref<RigidBody> connectedBody;
    // Newtons; zero or less means it never breaks.
    float breakForce = 0.0f;
    glm::vec3 anchor{0.0f};  // in this object's local space
    glm::vec3 axis{0.0f, 0.0f, 1.0f};  // local space
    bool connectToWorld = false;
    bool createAtStart = true;

    static void AddFields(auto& t) {
        t.Field("connectedBody", &Joint::connectedBody).Field("breakForce", &Joint::breakForce)
            .Field("anchor", &Joint::anchor).Field("axis", &Joint::axis).Field("connectToWorld", &Joint::connectToWorld)
            .Field("createAtStart", &Joint::createAtStart);
    }

    void Start() override;
    void OnDestroy() override;

    // Makes the joint now, at the bodies' current poses. Does nothing once made.
    bool Create();
    bool IsCreated() const { return bool(handle_); }
    JointHandle Handle() const { return handle_; }
    void SetBreakForce(float force);
    RigidBody* OwnBody() const;
    // The joint as it would be made now, at the bodies' current poses (anchor and axis in world space).
    JointDesc CurrentDesc() const;
    // Called by the physics system after the world removed the broken joint.
    void Broken() { handle_ = {}; }

protected:
    virtual JointDesc Describe(BodyHandle own, BodyHandle other) const = 0;
    glm::vec3 WorldAnchor() const;
    glm::vec3 WorldAxis() const;

private:
    JointHandle handle_;
};

}  // namespace gr
