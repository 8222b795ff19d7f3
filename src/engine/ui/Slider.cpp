/*
 * Holds a number inside a range and mirrors it as anchors on two optional rects. Setters, range
 * changes and pointer events end in Set, which clamps, stores, moves the visuals and then raises
 * the event. Pointer positions become values through the screen rect of the track.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace gr {

float Slider::NormalizedValue() const {
    const float span = maxValue_ - minValue_;
    // An empty range gives 0 instead of a division by zero. Value 15 in 10..30 gives 5 / 20 =
    // 0.25.
    return span > 0.0f ? (value_ - minValue_) / span : 0.0f;
}

float Slider::Clamp(float value) const {
    // NaN must stop here, since std::clamp would let it through; infinities also keep the current
    // value.
    if (!std::isfinite(value)) return value_;
    // Rounding before clamping keeps the result in range even when a bound is fractional.
    if (wholeNumbers) value = std::round(value);
    return std::clamp(value, minValue_, maxValue_);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (maxValue < minValue) {
        Log::Warning("Slider: range {}..{} is reversed on {}", minValue, maxValue, GetObject().Path());
        std::swap(minValue, maxValue);
    }
    minValue_ = minValue;
    maxValue_ = maxValue;
    Set(value_, true);
}

bool Slider::Set(float value, bool notify) {
    const float clamped = Clamp(value);
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    // Value and visuals are settled before listeners run, so a handler that reads Value() sees the
    // new number.
    if (changed && notify) onValueChanged.Invoke(value_);
    return changed;
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Awake() {
    // Templates may give the value before the range: settle it once everything is read.
    if (maxValue_ < minValue_) SetRange(minValue_, maxValue_);
    // Needs the range in order by now: std::clamp is undefined when the low bound exceeds the high
    // one.
    value_ = std::clamp(wholeNumbers ? std::round(value_) : value_, minValue_, maxValue_);
    UpdateVisuals();
}

PixelRect Slider::TrackScreenRect() const {
    // The parent is measured because the part itself moves with the value.
    for (const Ref<RectTransform>* part : {&fillRect, &handleRect}) {
        const RectTransform* rt = part->Get();
        const Object* parent = rt ? rt->GetObject().Parent() : nullptr;
        if (const RectTransform* track = parent ? parent->GetComponent<RectTransform>() : nullptr)
            return track->ScreenRect();
    }
    const RectTransform* own = GetObject().GetComponent<RectTransform>();
    return own ? own->ScreenRect() : PixelRect{};
}

float Slider::ValueAtScreenPoint(glm::vec2 screenPoint) const {
    const PixelRect track = TrackScreenRect();
    const float width = track.Size().x;
    if (width <= 0.0f) return value_;
    // A press at x = 150 on a track from 100 to 300 gives t = 0.25, which selects 2 in 0..8.
    const float t = std::clamp((screenPoint.x - track.min.x) / width, 0.0f, 1.0f);
    return minValue_ + (maxValue_ - minValue_) * t;
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::OnPointerDown(const PointerEventData& data) {
    if (interactable) SetValue(ValueAtScreenPoint(data.position));
}

void Slider::OnDrag(const PointerEventData& data) {
    if (interactable) SetValue(ValueAtScreenPoint(data.position));
}

void Slider::Fields(FieldTable<Slider>& t) {
    t.Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

}  // namespace gr
