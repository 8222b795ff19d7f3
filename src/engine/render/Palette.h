#pragma once
#include <cstdint>
#include <glm/vec4.hpp>

namespace gr {

// Colour from 0xRRGGBB in display (sRGB) space; the renderer does no gamma conversion, so these
// values are what reaches the screen before lighting.
constexpr glm::vec4 Rgb(std::uint32_t hex, float alpha = 1.0f) {
    return glm::vec4(float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f,
                     float(hex & 0xFF) / 255.0f, alpha);
}

// The base palette: warm, saturated cartoon colours over a soft sky, for what the engine draws by
// default (sky, light, ground, screen overlay). The colours of the game's own things extend this
// namespace in game/GamePalette.h.
namespace palette {

// Sky: a pale powder blue fading into a warm cream horizon.
inline constexpr glm::vec4 SkyTop = Rgb(0x7EC8F2);
inline constexpr glm::vec4 SkyBottom = Rgb(0xFFF1D6);

// Light: late-morning sun, slightly warm, with a cool fill so shadows stay colourful.
inline constexpr glm::vec4 SunLight = Rgb(0xFFF4E0);
inline constexpr glm::vec4 Ambient = Rgb(0x8A9BB8);

// Ground and track.
inline constexpr glm::vec4 Grass = Rgb(0x7CCB5B);
inline constexpr glm::vec4 GrassDark = Rgb(0x5AA845);
inline constexpr glm::vec4 Dirt = Rgb(0xC98E5A);
inline constexpr glm::vec4 DirtDark = Rgb(0x9E6B43);

// Accents: the level colours a part climbs through as it merges, and props.
inline constexpr glm::vec4 Red = Rgb(0xEF5B5B);
inline constexpr glm::vec4 Orange = Rgb(0xFF9F43);
inline constexpr glm::vec4 Yellow = Rgb(0xFFD23F);
inline constexpr glm::vec4 Green = Rgb(0x5BC06A);
inline constexpr glm::vec4 Teal = Rgb(0x3BC9C0);
inline constexpr glm::vec4 Blue = Rgb(0x4D96FF);
inline constexpr glm::vec4 Purple = Rgb(0x9B6BDF);
inline constexpr glm::vec4 Pink = Rgb(0xFF7BAC);

// Screen overlay.
inline constexpr glm::vec4 UiPanel = Rgb(0x2F3A56, 0.85f);
inline constexpr glm::vec4 UiButton = Rgb(0x5BC06A);
inline constexpr glm::vec4 UiButtonEdge = Rgb(0x2E7D3A);
inline constexpr glm::vec4 UiAccent = Rgb(0xFF9F43);
inline constexpr glm::vec4 UiDisabled = Rgb(0xA7ADB8);
inline constexpr glm::vec4 UiText = Rgb(0xFFFFFF);
inline constexpr glm::vec4 UiTextDark = Rgb(0x2B2D35);
inline constexpr glm::vec4 UiOutline = Rgb(0x1F2433);

}  // namespace palette
}  // namespace gr
