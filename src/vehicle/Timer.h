#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"

namespace gr {

// A count-down of the scene. Idle until StartTimer; then every frame it counts `_time` down and,
// in the first frame that begins at or below zero, raises onTimeOver once for its whole life.
class Timer : public Component {
public:
    float time = 0.0f;
    bool isOver = false;
    float _time = 0.0f;
    bool isReady = false;
    Event<> onTimeOver;

    static void Fields(FieldTable<Timer>& t) {
        t.Field("time", &Timer::time).Field("isOver", &Timer::isOver).Field("isReady", &Timer::isReady);
    }

    void StartTimer() { isReady = true; }
    // Refills the count-down; a timer that already fired stays fired.
    void ReloadTImer() { _time = time; }

    void Update() override;
};

}  // namespace gr
