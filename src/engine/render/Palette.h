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

// The one palette of the game's look: warm, saturated cartoon colours over a soft sky. Everything
// drawn by default (factory meshes, particle presets, the demo frame) takes its colours from here,
// so a change of mood is a change of this file.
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
inline constexpr glm::vec4 Rock = Rgb(0x9AA0A8);

// Vehicle parts.
inline constexpr glm::vec4 Wood = Rgb(0xE9A23B);
inline constexpr glm::vec4 WoodDark = Rgb(0xB9772A);
inline constexpr glm::vec4 Metal = Rgb(0xB8C4CE);
inline constexpr glm::vec4 Tire = Rgb(0x3B3F4A);
inline constexpr glm::vec4 Hub = Rgb(0xFFD166);
inline constexpr glm::vec4 HubDark = Rgb(0xE0A030);
inline constexpr glm::vec4 FanBlade = Rgb(0xEF6F6C);
inline constexpr glm::vec4 FanHub = Rgb(0x4D5566);

// Accents: the level colours a part climbs through as it merges, and props.
inline constexpr glm::vec4 Red = Rgb(0xEF5B5B);
inline constexpr glm::vec4 Orange = Rgb(0xFF9F43);
inline constexpr glm::vec4 Yellow = Rgb(0xFFD23F);
inline constexpr glm::vec4 Green = Rgb(0x5BC06A);
inline constexpr glm::vec4 Teal = Rgb(0x3BC9C0);
inline constexpr glm::vec4 Blue = Rgb(0x4D96FF);
inline constexpr glm::vec4 Purple = Rgb(0x9B6BDF);
inline constexpr glm::vec4 Pink = Rgb(0xFF7BAC);

// Figures.
inline constexpr glm::vec4 Skin = Rgb(0xF5C99B);
inline constexpr glm::vec4 Shirt = Rgb(0x6C63C7);
inline constexpr glm::vec4 Trousers = Rgb(0x3F4A66);

// Finish arch and flags.
inline constexpr glm::vec4 FlagWhite = Rgb(0xFAFAF5);
inline constexpr glm::vec4 FlagBlack = Rgb(0x2B2D35);
inline constexpr glm::vec4 ArchPost = Rgb(0xEF5B5B);

// Screen overlay.
inline constexpr glm::vec4 UiPanel = Rgb(0x2F3A56, 0.85f);
inline constexpr glm::vec4 UiButton = Rgb(0x5BC06A);
inline constexpr glm::vec4 UiButtonEdge = Rgb(0x2E7D3A);
inline constexpr glm::vec4 UiAccent = Rgb(0xFF9F43);
inline constexpr glm::vec4 UiDisabled = Rgb(0xA7ADB8);
inline constexpr glm::vec4 UiText = Rgb(0xFFFFFF);
inline constexpr glm::vec4 UiTextDark = Rgb(0x2B2D35);
inline constexpr glm::vec4 UiOutline = Rgb(0x1F2433);
inline constexpr glm::vec4 Coin = Rgb(0xFFC83D);
inline constexpr glm::vec4 CoinRim = Rgb(0xD98E04);

// Particles.
inline constexpr glm::vec4 Puff = Rgb(0xFFFFFF, 0.9f);
inline constexpr glm::vec4 Streak = Rgb(0xFFFFFF, 0.55f);

}  // namespace palette
}  // namespace gr
