#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

namespace gr {

class ParticleSystem;

// The trigger volume at the end of a level's track: an attached block entering it wins.
class FinishArea : public Component {
public:
    static Ref<FinishArea> Instance;

    Ref<ParticleSystem> confetti;

    void Awake() override { SingleInstance::Replace(Instance, *this); }
    void OnTriggerEnter(const TriggerContact& contact) override;

    static void Fields(FieldTable<FinishArea>& t);
};

}  // namespace gr
