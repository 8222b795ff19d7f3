#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Palette.h"

namespace gr {

// Colours of an extruded track: the walking surface, a band just under its edge, and the wall.
struct ExtrusionStyle {
    glm::vec4 top = palette::Grass;
    glm::vec4 band = palette::GrassDark;
    glm::vec4 side = palette::Dirt;
    float bandDepth = 0.25f;  // 0 gives a single-coloured wall
};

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

// Low-poly, flat-shaded meshes. Unless stated otherwise a shape is centred on the origin.
// Round shapes spin about the z axis, the axle direction of a vehicle built in the plane z = 0.
class MeshFactory {
public:
    static Mesh Box(const glm::vec3& size, const glm::vec4& color);
    // Box with chamfered edges and corners; `bevel` is clamped to a third of the smallest side.
    static Mesh BeveledBox(const glm::vec3& size, float bevel, const glm::vec4& color);
    // Single-sided rectangle in the plane z = 0, facing -z (towards a camera that looks along +z).
    static Mesh Quad(const glm::vec2& size, const glm::vec4& color);
    static Mesh Cylinder(float radius, float length, int segments, const glm::vec4& sideColor,
                         const glm::vec4& capColor);
    // Tyre with a rounded tread and a hub of alternating wedges, so rotation reads at a glance.
    static Mesh Wheel(float radius, float width, int segments, const glm::vec4& tire = palette::Tire,
                      const glm::vec4& hub = palette::Hub, const glm::vec4& hubAccent = palette::HubDark);
    // Blades in the plane z = 0 around a hub whose axis is z.
    static Mesh Propeller(int blades, float radius, float hubRadius, const glm::vec4& bladeColor = palette::FanBlade,
                          const glm::vec4& hubColor = palette::FanHub);
    // Icosphere: 0 subdivisions is the 20-face icosahedron, each step multiplies faces by 4.
    static Mesh Sphere(float radius, int subdivisions, const glm::vec4& color);
    // Icosphere with its corners pushed in and out by up to `roughness` (fraction of the radius).
    static Mesh Rock(float radius, float roughness, std::uint32_t seed, const glm::vec4& color = palette::Rock);
    static Mesh Coin(float radius, float thickness, const glm::vec4& face = palette::Coin,
                     const glm::vec4& rim = palette::CoinRim);

    // The track: the polyline `profile` (x, y) of the surface is extruded across z from z0 to z1;
    // walls run down to `bottomY` on both sides and at both ends, and a floor closes it.
    static Mesh Extrusion(const std::vector<glm::vec2>& profile, float z0, float z1, float bottomY,
                          const ExtrusionStyle& style = {});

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
