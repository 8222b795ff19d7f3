#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"

namespace gr {

class Object;

// Tells a player whose drive can no longer finish (stuck in a dip, wrecked, or left with a
// loose part that was never joined) to press retry: `hint`, which points at the return button,
// shows once the vehicle has gained less than `progress` metres along the track for
// `stuckSeconds`, and hides again when it moves on. It only speaks; the level's outcome is left
// to the usual rules.
class StuckHint : public Component {
public:
    Ref<Object> hint;
    float stuckSeconds = 4.0f;
    float progress = 0.3f;

    void Update() override;
    bool IsShowing() const { return showing_; }

    static void Fields(FieldTable<StuckHint>& t) {
        t.Field("hint", &StuckHint::hint).Field("stuckSeconds", &StuckHint::stuckSeconds).Field("progress", &StuckHint::progress);
    }

private:
    void Show(bool show);

    bool tracking_ = false;
    float best_ = 0.0f;
    float still_ = 0.0f;
    bool showing_ = false;
};

}  // namespace gr
