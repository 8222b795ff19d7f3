#include "vehicle/Controll_Item.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

namespace gr {

void Controll_Item::SwitchAction(bool isPositive) {
    if (isPositive) positive.Invoke();
    else negative.Invoke();
}

void Controll_Item::ShowIcon(const std::string& name, float rotationDegrees) {
    if (Image* image = icon.Get()) {
        image->SetSprite(name);
        image->iconRotation = rotationDegrees;
    }
}

void Controll_Item::Start() {
    PlaceInRow();
    Toggle* sw = toggle.Get();
    if (!sw) return;
    sw->onClick.Subscribe(this, &Controll_Item::SwitchAction);
    // A switch that does not take pointer clicks itself is clicked through the button it sits on.
    if (dynamic_cast<IPointerClickHandler*>(sw)) return;
    if (Button* button = sw->GetObject().GetComponent<Button>()) {
        Ref<Toggle> target(sw);
        button->onClick.Subscribe(this, [target] {
            if (Toggle* t = target.Get()) t->OnClick();
        });
    }
}

void Controll_Item::PlaceInRow() {
    auto* rect = GetObject().GetComponent<RectTransform>();
    if (!rect) return;
    const int index = GetTransform().GetSiblingIndex();
    // Anchored at the right edge, the row grows to the left.
    const float direction = rect->anchorMin.x >= 0.5f ? -1.0f : 1.0f;
    rect->anchoredPosition.x = direction * float(index) * (rect->sizeDelta.x + kSpacing);
}

}  // namespace gr
