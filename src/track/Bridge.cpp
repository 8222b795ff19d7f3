/*
 * Links the planks in passes: every connection is set first, then the joints are created from
 * them, and last the end planks become kinematic.
 */
#include "track/Bridge.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace gr {
namespace {

RigidBody* PlankOf(const Ref<Joint>& joint) { return joint ? joint->GetObject().GetComponent<RigidBody>() : nullptr; }

}  // namespace

void Bridge::Start() {
    joints.clear();
    for (Joint* joint : GetObject().GetComponentsInChildren<Joint>()) joints.emplace_back(joint);
    const std::size_t n = joints.size();
    if (n == 0) {
        Log::Warning("Bridge {}: no joints, nothing to link", GetObject().Path());
        return;
    }
    // Stops one short, as the last joint has no successor. It keeps the connection it had, and is
    // created below only if it has one.
    for (std::size_t i = 0; i + 1 < n; ++i) joints[i]->connectedBody.Reset(PlankOf(joints[i + 1]));
    // The planks' own Start may already have passed with nothing to connect to.
    for (Ref<Joint>& joint : joints)
        if (joint->connectedBody || joint->connectToWorld) joint->Create();
    if (RigidBody* first = PlankOf(joints.front())) first->SetKinematic(true);
    if (RigidBody* last = PlankOf(joints.back())) last->SetKinematic(true);
}

}  // namespace gr
