/*
 * Draws either an icon or a rounded rect, cut to the fill amount, and translates icon names to and
 * from their enum values. The name setters and the field reader share ParseIcon, so code and data
 * accept the same names. Emit only reads the image's state and adds commands to the frame, or
 * nothing when there is nothing to see.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace gr {
namespace {

// Indexed by IconKind value, so the order must match the enum. A new kind needs its name here,
// since a missing one would leave a null pointer for ParseIcon to compare with.
constexpr std::array<const char*, std::size_t(IconKind::Count)> kIconNames = {
    "Coin", "Play", "SpeakerOn", "SpeakerOff", "Video", "Lock", "Arrow",
    "ReverseArrows", "Check", "Cross", "Plus", "Star", "Pause", "Hand",
};

bool Visible(const Color& c) { return c.w > 0.0f; }

}  // namespace

std::optional<IconKind> Image::ParseIcon(std::string_view name) {
    // The match is exact, including case: "coin" does not find "Coin".
    for (std::size_t i = 0; i < kIconNames.size(); ++i)
        if (name == kIconNames[i]) return IconKind(i);
    return std::nullopt;
}

const char* Image::IconName(IconKind kind) {
    const auto i = std::size_t(kind);
    // Values outside the table, Count included, give an empty string instead of reading past the
    // end.
    return i < kIconNames.size() ? kIconNames[i] : "";
}

bool Image::SetIcon(std::string_view name) {
    std::optional<IconKind> kind = ParseIcon(name);
    if (!kind) {
        Log::Warning("Image: no icon named '{}' (on {})", name, GetObject().Path());
        return false;
    }
    icon = kind;
    return true;
}

bool Image::SetSprite(const std::string& name) {
    if (name.empty()) {
        ClearIcon();
        return true;
    }
    return SetIcon(name);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::Emit(FrameDesc& frame, const GraphicDraw& draw) const {
    // Clamped again because fillAmount is public and also loaded as a field, both of which bypass
    // SetFillAmount.
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || draw.rect.Empty()) return;
    PixelRect filled = draw.rect;
    // A rect 200 pixels wide starting at x = 100 with fill 0.25 ends at x = 150.
    if (fill < 1.0f) filled.max.x = filled.min.x + draw.rect.Size().x * fill;
    const Color c = DrawColor(draw.greyed);
    if (icon) {
        // Leaves before the clip is pushed, so PushClip and PopClip stay paired.
        if (!Visible(c)) return;
        // An icon is cut rather than squeezed, so a partly filled icon keeps its shape.
        if (fill < 1.0f) frame.PushClip(filled);
        // An accent that is set gets the same greying and tint as the main colour, so both follow
        // the button's state.
        const Color accent = iconAccent == Color(0.0f) ? iconAccent : Shade(iconAccent, draw.greyed);
        frame.AddIcon(*icon, draw.rect, c, accent, iconRotation);
        if (fill < 1.0f) frame.PopClip();
        return;
    }
    const float outline = outlineWidth * draw.pixelsPerUnit;
    // A transparent fill is still emitted when a visible outline remains, which allows
    // outline-only rects.
    if (!Visible(c) && (outline <= 0.0f || !Visible(outlineColor))) return;
    frame.AddRoundedRect(filled, c, cornerRadius * draw.pixelsPerUnit, outline, Shade(outlineColor, draw.greyed));
}

void Image::Fields(FieldTable<Image>& t) {
    t.Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("outlineWidth", &Image::outlineWidth)
        .Field("outlineColor", &Image::outlineColor)
        .Field("icon", &Image::icon)
        .Field("iconAccent", &Image::iconAccent)
        .Field("iconRotation", &Image::iconRotation)
        .Field("fillAmount", &Image::fillAmount);
}

bool FieldCodec<std::optional<IconKind>>::Read(std::optional<IconKind>& v, const Json& j, FieldContext& ctx) {
    // Null and the empty string clear the icon and count as success, whereas an unknown name fails
    // and keeps the previous value.
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return false;
    std::optional<IconKind> kind = Image::ParseIcon(j.get<std::string>());
    if (!kind) return false;
    v = kind;
    return true;
}

}  // namespace gr
