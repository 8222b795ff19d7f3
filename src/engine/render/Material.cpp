/*
 * Keeps a material's colours in a map keyed by property name, with the base colour stored as an
 * ordinary entry that SetColor can overwrite.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Palette.h"

namespace gr {

Material::Material(std::string name, const glm::vec4& baseColor) : name_(std::move(name)) {
    colors_[kBaseColor] = baseColor;
}

void Material::SetColor(const std::string& property, const glm::vec4& color) { colors_[property] = color; }

glm::vec4 Material::GetColor(const std::string& property, const glm::vec4& fallback) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    // Looking up a new name with operator[] inserts false, so the first miss logs and sets the
    // flag, and later misses return the fallback quietly.
    if (!reportedMisses_[property]) {
        reportedMisses_[property] = true;
        Log::Warning("Material '{}' has no colour '{}'", name_, property);
    }
    return fallback;
}

bool Material::HasColor(const std::string& property) const { return colors_.count(property) != 0; }

Material Material::Sky() {
    Material m("Sky", palette::SkyTop);
    m.SetColor(kTopColor, palette::SkyTop);
    m.SetColor(kBottomColor, palette::SkyBottom);
    return m;
}

}  // namespace gr
