#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace gr {

// A screen is a component on its own object, shown by activating that object and hidden by
// deactivating it. A screen that starts hidden runs its first-frame step when first shown.
class Screen : public Component {
public:
    virtual void Show() { GetObject().SetActive(true); }
    virtual void Hide() { GetObject().SetActive(false); }
    bool IsShown() const { return GetObject().ActiveInHierarchy(); }

protected:
    // Runs `method` on every click of `button`, for as long as this screen exists; a missing
    // button is left unwired (scene data may omit optional buttons).
    template <typename C>
    static void WireButton(const Ref<Button>& button, C* owner, void (C::*method)()) {
        if (Button* b = button.Get()) b->onClick.Subscribe(owner, method);
    }
    static void SetLabel(const Ref<Text>& label, std::string text);
};

}  // namespace gr
