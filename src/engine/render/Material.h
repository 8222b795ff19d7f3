#pragma once
#include <map>
#include <string>

#include <glm/vec4.hpp>

namespace gr {

// Named colour properties, as shaders expose them ("_TopColor", "_BottomColor" on the sky).
// The base colour is the property "_Color".
class Material {
public:
    Material() = default;
    explicit Material(std::string name, const glm::vec4& baseColor = glm::vec4(1.0f));

    const std::string& Name() const { return name_; }

    void SetColor(const std::string& property, const glm::vec4& color);
    // An unset property reads as `fallback` (white unless given); misspelt names are a common
    // mistake, so the first miss per property is logged.
    glm::vec4 GetColor(const std::string& property, const glm::vec4& fallback = glm::vec4(1.0f)) const;
    bool HasColor(const std::string& property) const;

    glm::vec4 BaseColor() const { return GetColor(kBaseColor); }
    void SetBaseColor(const glm::vec4& color) { SetColor(kBaseColor, color); }

    static constexpr const char* kBaseColor = "_Color";
    static constexpr const char* kTopColor = "_TopColor";
    static constexpr const char* kBottomColor = "_BottomColor";

    // The sky material's defaults come from the palette.
    static Material Sky();

private:
    std::string name_;
    std::map<std::string, glm::vec4> colors_;
    mutable std::map<std::string, bool> reportedMisses_;
};

}  // namespace gr
