#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace gr {

// The limbs of an enemy figure. Each operation visits `bodyParts` in array order and, per limb,
// sets the kinematic flag first and then (where it says so) the limb's first collider.
class Ragdoll : public Component {
public:
    std::vector<Ref<RigidBody>> bodyParts;

    static void Fields(FieldTable<Ragdoll>& t) { t.Field("bodyParts", &Ragdoll::bodyParts); }

    void Activate();
    void Deactivate();
    void ActivateWitchCollision();
    void DeactivateWitchCollision();

private:
    enum class ColliderSwitch { Keep, On, Off };
    void Apply(bool kinematic, ColliderSwitch colliders);
};

}  // namespace gr
