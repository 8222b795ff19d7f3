#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/FieldTable.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace gr {

// A line or block of text ('\n' breaks lines) aligned inside the element's rect. fontSize and
// outlineWidth are canvas units. With bestFit the size shrinks (never grows) until the text fits
// the rect. Text takes no pointer input unless raycastTarget is set. Without a font nothing is
// drawn: the renderer draws glyphs with its own copy of the same default font.
class Text : public Graphic {
public:
    Text();

    std::string text;
    float fontSize = 32.0f;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    float outlineWidth = 0.0f;
    Color outlineColor = palette::UiOutline;
    bool bestFit = false;

    void SetText(std::string value) { text = std::move(value); }
    // Size of the text at fontSize, canvas units; zero without a font.
    glm::vec2 PreferredSize() const;
    // The size the text is drawn at inside a box of `boxSize` canvas units.
    float FittedFontSize(glm::vec2 boxSize) const;

    void Emit(FrameDesc& frame, const GraphicDraw& draw) const override;

    // The font every Text measures with, as the host set it from its content folder; null until
    // then. Set replaces it, null included (tests).
    static const Font* SharedFont();
    static void SetSharedFont(std::shared_ptr<const Font> font);

    static void Fields(FieldTable<Text>& t);
};

// "Left", "Center", "Right".
template <>
struct FieldCodec<TextAlign> {
    static bool Read(TextAlign& v, const Json& j, FieldContext&);
};

// "Top", "Middle", "Bottom".
template <>
struct FieldCodec<VerticalAlign> {
    static bool Read(VerticalAlign& v, const Json& j, FieldContext&);
};

}  // namespace gr
