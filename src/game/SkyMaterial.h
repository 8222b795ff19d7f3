#pragma once
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Types.h"

namespace gr {

// The sky's material as the game sees it: named colour properties ("_TopColor", "_BottomColor")
// that the renderer reads when it draws the sky gradient.
class SkyMaterial : public Component {
public:
    static constexpr const char* kTopColor = "_TopColor";
    static constexpr const char* kBottomColor = "_BottomColor";

    Color topColor{1.0f};
    Color bottomColor{1.0f};

    void Awake() override;

    void SetColor(const std::string& property, const Color& color) { colors_[property] = color; }
    // An unset property reads as `fallback`.
    Color GetColor(const std::string& property, const Color& fallback = Color(1.0f)) const;
    bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }

    // The scene's starting colours, before a level sets its own.
    static void Fields(FieldTable<SkyMaterial>& t) {
        t.Field("topColor", &SkyMaterial::topColor).Field("bottomColor", &SkyMaterial::bottomColor);
    }

private:
    std::map<std::string, Color> colors_;
};

}  // namespace gr
