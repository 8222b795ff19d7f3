#pragma once
#include <cstdint>
#include <functional>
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
    // False leaves out the long wall on the low-z side: land laid behind another extrusion, whose
    // body always hides that wall from the viewer's side, would still pay for every one of its
    // large faces in the rasteriser.
    bool wallAtZ0 = true;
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
    // Icosphere: 0 subdivisions is the 20-face icosahedron, each step multiplies faces by 4.
    static Mesh Sphere(float radius, int subdivisions, const glm::vec4& color);
    // Icosphere whose corner i lies at radiusOf(i) from the centre (asked in corner order).
    static Mesh DisplacedSphere(int subdivisions, const std::function<float(std::size_t)>& radiusOf,
                                const glm::vec4& color);
    // The track: the polyline `profile` (x, y) of the surface is extruded across z from z0 to z1;
    // walls run down to `bottomY` on both sides and at both ends, and a floor closes it.
    static Mesh Extrusion(const std::vector<glm::vec2>& profile, float z0, float z1, float bottomY,
                          const ExtrusionStyle& style = {});
};

}  // namespace gr
