/*
 * Counts down by frame time; started without ReloadTImer, `_time` is still zero and onTimeOver
 * fires on the first Update.
 */
#include "vehicle/Timer.h"

#include "engine/core/Scene.h"

namespace gr {

void Timer::Update() {
    if (!isReady) return;
    if (_time > 0.0f) {
        _time -= GetScene().GetTime().deltaTime;
        return;
    }
    if (isOver) return;
    isOver = true;
    onTimeOver.Invoke();
}

}  // namespace gr
