#pragma once
#include "engine/render/Palette.h"

// Colours of the game's own things, in the same palette namespace as the engine's base colours.
namespace gr::palette {

// Vehicle parts.
inline constexpr glm::vec4 Wood = Rgb(0xE9A23B);
inline constexpr glm::vec4 WoodDark = Rgb(0xB9772A);
inline constexpr glm::vec4 Metal = Rgb(0xB8C4CE);
inline constexpr glm::vec4 Tire = Rgb(0x3B3F4A);
inline constexpr glm::vec4 Hub = Rgb(0xFFD166);
inline constexpr glm::vec4 HubDark = Rgb(0xE0A030);
inline constexpr glm::vec4 FanBlade = Rgb(0xEF6F6C);
inline constexpr glm::vec4 FanHub = Rgb(0x4D5566);

// Along the track.
inline constexpr glm::vec4 Rock = Rgb(0x9AA0A8);
inline constexpr glm::vec4 Coin = Rgb(0xFFC83D);
inline constexpr glm::vec4 CoinRim = Rgb(0xD98E04);

// Figures.
inline constexpr glm::vec4 Skin = Rgb(0xF5C99B);
inline constexpr glm::vec4 Shirt = Rgb(0x6C63C7);
inline constexpr glm::vec4 Trousers = Rgb(0x3F4A66);

// Finish arch and flags.
inline constexpr glm::vec4 FlagWhite = Rgb(0xFAFAF5);
inline constexpr glm::vec4 FlagBlack = Rgb(0x2B2D35);
inline constexpr glm::vec4 ArchPost = Rgb(0xEF5B5B);

// Particles.
inline constexpr glm::vec4 Puff = Rgb(0xFFFFFF, 0.9f);
inline constexpr glm::vec4 Streak = Rgb(0xFFFFFF, 0.55f);

}  // namespace gr::palette
