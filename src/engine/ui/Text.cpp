/*
 * Measures a string with one shared font and turns it into an overlay item. Emit converts the draw
 * rect from pixels to canvas units, has FittedFontSize pick a size there, scales that back to
 * pixels and sets the outline on the new item. The codecs read the two alignment enums from JSON
 * strings.
 */
#include "engine/ui/Text.h"

#include <algorithm>

namespace gr {
namespace {

struct FontSlot {
    std::shared_ptr<const Font> font;
};

FontSlot& Slot() {
    static FontSlot slot;
    return slot;
}

}  // namespace

Text::Text() {
    color = palette::UiText;
    raycastTarget = false;
}

const Font* Text::SharedFont() { return Slot().font.get(); }

// SharedFont hands out a non-owning pointer, and this call drops the slot's reference to the old
// font, so fetch the pointer again afterwards.
void Text::SetSharedFont(std::shared_ptr<const Font> font) {
    FontSlot& slot = Slot();
    slot.font = std::move(font);
}

glm::vec2 Text::PreferredSize() const {
    const Font* font = SharedFont();
    return font ? font->Measure(text, fontSize) : glm::vec2(0.0f);
}

float Text::FittedFontSize(glm::vec2 boxSize) const {
    if (!bestFit) return fontSize;
    const glm::vec2 natural = PreferredSize();
    float factor = 1.0f;
    // The factor starts at 1 and takes the smaller ratio. Text of 200 x 40 in a 100 x 30 box has
    // ratios 0.5 and 0.75, so size 32 becomes 16.
    if (natural.x > 0.0f) factor = std::min(factor, std::max(0.0f, boxSize.x) / natural.x);
    if (natural.y > 0.0f) factor = std::min(factor, std::max(0.0f, boxSize.y) / natural.y);
    return fontSize * factor;
}

void Text::Emit(FrameDesc& frame, const GraphicDraw& draw) const {
    if (text.empty() || !SharedFont() || draw.pixelsPerUnit <= 0.0f) return;
    // At 1.5 pixels per unit a rect 300 pixels wide is a 200-unit box, and a fitted size of 20 is
    // drawn at 30 pixels.
    const float size = FittedFontSize(draw.rect.Size() / draw.pixelsPerUnit) * draw.pixelsPerUnit;
    if (size <= 0.0f) return;
    OverlayItem& item = frame.AddText(text, draw.rect, size, DrawColor(draw.greyed), alignment, verticalAlignment);
    item.outlineWidth = std::max(0.0f, outlineWidth * draw.pixelsPerUnit);
    item.outlineColor = Shade(outlineColor, draw.greyed);
}

void Text::Fields(FieldTable<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("verticalAlignment", &Text::verticalAlignment)
        .Field("outlineWidth", &Text::outlineWidth)
        .Field("outlineColor", &Text::outlineColor)
        .Field("bestFit", &Text::bestFit)
        .Field("raycastTarget", &Text::raycastTarget);
}

// Names must match exactly, case included; anything else returns false and leaves v unchanged.
bool FieldCodec<TextAlign>::Read(TextAlign& v, const Json& j, FieldContext&) {
    if (!j.is_string()) return false;
    const std::string name = j.get<std::string>();
    if (name == "Left") v = TextAlign::Left;
    else if (name == "Center") v = TextAlign::Center;
    else if (name == "Right") v = TextAlign::Right;
    else return false;
    return true;
}

bool FieldCodec<VerticalAlign>::Read(VerticalAlign& v, const Json& j, FieldContext&) {
    if (!j.is_string()) return false;
    const std::string name = j.get<std::string>();
    if (name == "Top") v = VerticalAlign::Top;
    else if (name == "Middle") v = VerticalAlign::Middle;
    else if (name == "Bottom") v = VerticalAlign::Bottom;
    else return false;
    return true;
}

}  // namespace gr
