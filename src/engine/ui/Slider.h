#pragma once
#include "engine/core/Event.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Ref.h"
#include "engine/render/FrameDesc.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"

namespace gr {

// A value in [minValue, maxValue], set by code or by pressing and dragging along the track.
// The fill rect's right anchor and the handle's x anchors follow the normalised value, so lay
// the fill out stretched (anchored left) and the handle with a fixed size. The track is the
// fill's parent rect (else the handle's parent, else the slider's own).
class Slider : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler,
               public IUiBeforeDrawHandler {
public:
    bool interactable = true;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Raised with the new value whenever SetValue (or a drag) changes it.
    Event<float> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    float Value() const { return value_; }
    float NormalizedValue() const;

    // A reversed range is swapped (one log line); the value is clamped into the new range.
    void SetRange(float minValue, float maxValue);
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * t); }
    // The value a pointer at this screen point selects.
    float ValueAtScreenPoint(glm::vec2 screenPoint) const;
    PixelRect TrackScreenRect() const;

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& data) override;
    void OnBeforeUiDraw() override { UpdateVisuals(); }

    static void Fields(FieldTable<Slider>& t);

private:
    float Clamp(float value) const;
    void UpdateVisuals();
    bool Set(float value, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace gr
