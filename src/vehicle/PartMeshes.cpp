/*
 * Builds the wheel and propeller meshes around the z axis. The wheel is a shell of ring bands
 * closed by a disc on each side; the propeller is a hub cylinder with one twisted box appended per
 * blade.
 */
#include "vehicle/PartMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFactory.h"

namespace gr {

Mesh PartMeshes::Wheel(float radius, float width, int segments, const glm::vec4& tire, const glm::vec4& hub,
                        const glm::vec4& hubAccent) {
    // Rounds down to a multiple of four with a floor of eight, so 30 gives 28 and 5 gives 8; the
    // floor keeps `wedge` at least 1 for the division below.
    segments = std::max(segments / 4 * 4, 8);
    float w = width * 0.5f;
    float shoulder = radius * 0.88f;
    float hubRadius = radius * 0.55f;
    float hubZ = w + width * 0.08f;
    MeshBuilder b;
    b.RingBand(segments, shoulder, -w, radius, -w * 0.5f, tire);
    b.RingBand(segments, radius, -w * 0.5f, radius, w * 0.5f, tire);
    b.RingBand(segments, radius, w * 0.5f, shoulder, w, tire);
    int wedge = segments / 8;  // eight wedges per face, alternating colour
    // With 24 segments a wedge is 3 wide: 0 to 2 take hub, 3 to 5 hubAccent.
    auto wedgeColor = [&](int i) { return (i / wedge) % 2 == 0 ? hub : hubAccent; };
    for (float side : {-1.0f, 1.0f}) {
        b.RingBand(segments, shoulder, side * w, hubRadius, side * w, tire);
        b.RingBand(segments, hubRadius, side * w, hubRadius, side * hubZ, hubAccent);
        b.Disc(segments, hubRadius, side * hubZ, side, wedgeColor);
    }
    return b.Take();
}

Mesh PartMeshes::Propeller(int blades, float radius, float hubRadius, const glm::vec4& bladeColor,
                            const glm::vec4& hubColor) {
    blades = std::max(blades, 1);
    float thickness = radius * 0.06f;
    float twist = radius * 0.08f;
    Mesh mesh = MeshFactory::Cylinder(hubRadius, hubRadius * 1.2f, 12, hubColor, hubColor);
    for (int i = 0; i < blades; ++i) {
        float a = glm::two_pi<float>() * float(i) / float(blades);
        glm::vec3 along(std::cos(a), std::sin(a), 0.0f);
        glm::vec3 across(-along.y, along.x, 0.0f);
        glm::vec3 k[8];
        // Bits of c pick the corner: 1 for tip, 2 for width side, 4 for depth side, so k[5] is the
        // tip at negative width and positive depth.
        for (int c = 0; c < 8; ++c) {
            bool tip = c & 1;
            float widthSign = (c & 2) ? 1.0f : -1.0f;
            float depthSign = (c & 4) ? 1.0f : -1.0f;
            // The root starts inside the hub, so no gap shows where they meet.
            float r = tip ? radius : hubRadius * 0.7f;
            float halfWidth = tip ? radius * 0.16f : radius * 0.09f;
            // Leading and trailing edges sit at different depths: the blade's pitch.
            float z = depthSign * thickness * 0.5f - widthSign * twist * (tip ? 1.0f : 0.5f);
            k[c] = along * r + across * (widthSign * halfWidth) + glm::vec3(0, 0, z);
        }
        MeshBuilder b;
        b.Hexahedron(k, bladeColor);
        mesh.Append(b.Get());
    }
    return mesh;
}

}  // namespace gr
