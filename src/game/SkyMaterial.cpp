/*
 * Copies the two scene colours into a map once, at Awake; later reads see only the map.
 */
#include "game/SkyMaterial.h"

namespace gr {

void SkyMaterial::Awake() {
    colors_[kTopColor] = topColor;
    colors_[kBottomColor] = bottomColor;
}

Color SkyMaterial::GetColor(const std::string& property, const Color& fallback) const {
    // Uses find, so reading an unset property does not create it and HasColor stays false.
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

}  // namespace gr
