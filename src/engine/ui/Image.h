#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FieldTable.h"
#include "engine/ui/Graphic.h"

namespace gr {

// A coloured rectangle (rounded, optionally outlined) or, when an icon is set, a procedural
// icon filling the rect in `color`. Sizes are canvas units. fillAmount draws only the left part
// of the rect (0..1), for progress bars; hit testing always uses the whole rect.
class Image : public Graphic {
public:
    float cornerRadius = 0.0f;
    float outlineWidth = 0.0f;
    Color outlineColor = palette::UiOutline;
    std::optional<IconKind> icon;
    Color iconAccent{0.0f};  // zero lets the renderer pick a shade of `color`
    float iconRotation = 0.0f;  // degrees clockwise on screen
    float fillAmount = 1.0f;

    void SetIcon(IconKind kind) { icon = kind; }
    // False (and one log line) for an unknown name; the image keeps what it showed.
    bool SetIcon(std::string_view name);
    void ClearIcon() { icon.reset(); }
    bool HasIcon() const { return icon.has_value(); }
    // Sprite-or-colour switch by name: an icon name shows that icon, an empty name the plain
    // coloured rect.
    bool SetSprite(const std::string& name);
    void SetFillAmount(float amount);

    void Emit(FrameDesc& frame, const GraphicDraw& draw) const override;

    static std::optional<IconKind> ParseIcon(std::string_view name);
    static const char* IconName(IconKind kind);
    static void Fields(FieldTable<Image>& t);
};

// An icon by name ("Coin", "SpeakerOff", ...); null or "" for none.
template <>
struct FieldCodec<std::optional<IconKind>> {
    static bool Read(std::optional<IconKind>& v, const Json& j, FieldContext&);
};

}  // namespace gr
