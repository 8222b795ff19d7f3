/*
 * Handles a button's pointer events and tints its image to match. Pointer down and up toggle the
 * pressed state, a click invokes onClick, and state changes go through RefreshLook.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"

namespace gr {

void Button::SetInteractable(bool value) {
    interactable = value;
    // Otherwise a button disabled while held would look pressed when enabled again.
    if (!value) pressed_ = false;
    RefreshLook();
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

// Falls back to an Image on the button's own object; the result may be null, which RefreshLook
// accepts.
Image* Button::TargetImage() const {
    if (Image* image = targetImage.Get()) return image;
    return GetObject().GetComponent<Image>();
}

void Button::RefreshLook() {
    Image* image = TargetImage();
    if (!image) return;
    if (!interactable) image->SetStateTint(disabledColor, true);
    else image->SetStateTint(pressed_ ? pressedColor : normalColor, false);
}

void Button::OnPointerDown(const PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    RefreshLook();
}

void Button::OnPointerUp(const PointerEventData&) {
    // Cleared without checking interactability, so a press can't stick.
    pressed_ = false;
    RefreshLook();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Fields(FieldTable<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("targetImage", &Button::targetImage)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor)
        .Field("pressScale", &Button::pressScale)
        .Field("greyChildrenWhenDisabled", &Button::greyChildrenWhenDisabled);
}

}  // namespace gr
