#pragma once
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/core/Types.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiEvents.h"

namespace gr {

// A clickable control. A click is a press and a release over the button (a drag taken by
// something else in between cancels it); it raises onClick only while the button is
// interactable. The target image (the Image on this object unless set) shows the state by a
// tint: normal, pressed, or disabled, which also greys it; while disabled, every graphic below
// the button is drawn greyed too. While pressed the button and its subtree are drawn slightly
// smaller about their centre (drawing only: hit tests use the laid-out rect).
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IUiBeforeDrawHandler {
public:
    bool interactable = true;
    Ref<Image> targetImage;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.85f, 0.85f, 0.85f, 1.0f};
    float pressScale = 0.94f;
    bool greyChildrenWhenDisabled = true;
    Event<> onClick;

    void SetInteractable(bool value);
    // Interactable, enabled and shown.
    bool IsInteractable() const { return interactable && IsActiveAndEnabled(); }
    bool IsPressed() const { return pressed_; }
    // For code and automation: raises onClick as a real click would; false (nothing raised)
    // when the button is not interactable or not shown.
    bool Click();
    Image* TargetImage() const;
    // Drawn scale of the subtree this frame.
    float VisualScale() const { return pressed_ && interactable ? pressScale : 1.0f; }

    void Start() override { RefreshLook(); }
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;
    void OnBeforeUiDraw() override { RefreshLook(); }

    static void Fields(FieldTable<Button>& t);

private:
    void RefreshLook();

    bool pressed_ = false;
};

}  // namespace gr
