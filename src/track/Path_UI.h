#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/ui/Slider.h"

namespace gr {

// The track's progress bar: how far the vehicle has come along x from 0 towards the finish.
class Path_UI : public Component {
public:
    Ref<Slider> pathSlider;

    static void Fields(FieldTable<Path_UI>& t) { t.Field("pathSlider", &Path_UI::pathSlider); }

    void Start() override;
    void FixedUpdate() override;
};

}  // namespace gr
