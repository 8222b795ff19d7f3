#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "ui/Toggle.h"

namespace gr {

// An on-screen control of the drive: a two-state switch whose click runs the positive action
// when it turns the switch on and the negative action when it turns it off.
class Controll_Item : public Component {
public:
    using Action = Event<>;
    // Gap between buttons that share a container, canvas units.
    static constexpr float kSpacing = 30.0f;

    Ref<Toggle> toggle;
    Action positive;
    Action negative;
    // The symbol on the button, chosen by whoever makes it.
    Ref<Image> icon;

    static void Fields(FieldTable<Controll_Item>& t) {
        t.Field("toggle", &Controll_Item::toggle).Field("icon", &Controll_Item::icon);
    }

    void AddPositiveAction(std::function<void()> action) { positive.Subscribe(std::move(action)); }
    void AddNegativeAction(std::function<void()> action) { negative.Subscribe(std::move(action)); }
    void SwitchAction(bool isPositive);
    void ShowIcon(const std::string& name, float rotationDegrees = 0.0f);

    // Listens to the switch and takes its place in the container's row: the first button at the
    // container's anchor, each later sibling one button width and a gap further in.
    void Start() override;

private:
    void PlaceInRow();
};

}  // namespace gr
