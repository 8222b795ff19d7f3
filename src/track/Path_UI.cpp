/*
 * Drives the slider in world x: Start fixes its range from 0 to the finish once, then each physics
 * step copies in the vehicle's x, doing nothing while either object is absent.
 */
#include "track/Path_UI.h"

#include "engine/core/Object.h"
#include "game/FinishArea.h"
#include "vehicle/Construction.h"

namespace gr {

void Path_UI::Start() {
    Slider* slider = pathSlider.Get();
    FinishArea* finish = FinishArea::Instance.Get();
    if (slider && finish) slider->SetRange(0.0f, finish->GetTransform().Position().x);
}

void Path_UI::FixedUpdate() {
    Slider* slider = pathSlider.Get();
    Construction* vehicle = Construction::Instance.Get();
    if (slider && vehicle) slider->SetValue(vehicle->position.x);
}

}  // namespace gr
