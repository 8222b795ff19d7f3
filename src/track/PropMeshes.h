#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"
#include "game/GamePalette.h"

namespace gr {

struct FigureStyle {
    glm::vec4 skin = palette::Skin;
    glm::vec4 shirt = palette::Shirt;
    glm::vec4 trousers = palette::Trousers;
};

// One rigid piece of a figure. `mesh` is centred on the piece's own origin; `offset` places that
// origin relative to the figure's root, which stands on the ground between the feet.
struct FigurePart {
    std::string name;
    Mesh mesh;
    glm::vec3 offset{0.0f};
    glm::vec3 size{0.0f};
};

// Looks of the things along a track, built from the engine's primitives. Unless stated otherwise
// a shape is centred on the origin.
class PropMeshes {
public:
    // Icosphere with its corners pushed in and out by up to `roughness` (fraction of the radius).
    static Mesh Rock(float radius, float roughness, std::uint32_t seed, const glm::vec4& color = palette::Rock);
    static Mesh Coin(float radius, float thickness, const glm::vec4& face = palette::Coin,
                     const glm::vec4& rim = palette::CoinRim);
    // Standing figure of `height` made of separate boxes (legs, torso, arms) and a round head,
    // facing -z. Part names: LegL, LegR, Torso, ArmL, ArmR, Head.
    static std::vector<FigurePart> FigureParts(float height, const FigureStyle& style = {});
    static Mesh Figure(float height, const FigureStyle& style = {});
    // Finish gate across the track: two posts at z = +-width/2 standing on y = 0 and a chequered
    // banner between them whose faces look along +-x.
    static Mesh FinishArch(float width, float height, const glm::vec4& post = palette::ArchPost,
                           const glm::vec4& checkA = palette::FlagWhite, const glm::vec4& checkB = palette::FlagBlack);
    // Pole standing on y = 0 with a chequered cloth towards +x near its top.
    static Mesh Flag(float poleHeight, const glm::vec2& clothSize, const glm::vec4& pole = palette::Metal,
                     const glm::vec4& checkA = palette::FlagWhite, const glm::vec4& checkB = palette::FlagBlack);
};

}  // namespace gr
