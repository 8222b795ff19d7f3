#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace gr {

// Minimal screen switcher: forwards the screen buttons to the game controller and counts the
// victories it was told about. The screens proper replace it.
class UIManager : public Component {
public:
    static Ref<UIManager> Instance;

    int victoriesShown = 0;

    void Awake() override { Instance = this; }
    void Start() override;

    void OnStartClick();
    void OnReturnClick();
    void OnContinueClick();
    void Victory() { ++victoriesShown; }
};

}  // namespace gr
