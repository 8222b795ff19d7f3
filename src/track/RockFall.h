#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"

namespace gr {

// A rock that hangs frozen until a vehicle part enters its trigger volume, then falls for good.
class RockFall : public Component {
public:
    static constexpr const char* kTriggerTag = "BodyPart";

    Ref<RigidBody> rb;

    static void Fields(FieldTable<RockFall>& t) {}

    void Start() override;
    void OnTriggerEnter(const TriggerContact& contact) override;
    void Fall();
    bool IsHanging() const;
};

}  // namespace gr
