#pragma once
#include "engine/render/Mesh.h"
#include "game/GamePalette.h"

namespace gr {

// Looks of the vehicle's moving parts, built from the engine's primitives. Round parts spin about
// the z axis, the axle direction of a vehicle built in the plane z = 0.
class PartMeshes {
public:
    // Tyre with a rounded tread and a hub of alternating wedges, so rotation reads at a glance.
    static Mesh Wheel(float radius, float width, int segments, const glm::vec4& tire = palette::Tire,
                      const glm::vec4& hub = palette::Hub, const glm::vec4& hubAccent = palette::HubDark);
    // Blades in the plane z = 0 around a hub whose axis is z.
    static Mesh Propeller(int blades, float radius, float hubRadius, const glm::vec4& bladeColor = palette::FanBlade,
                          const glm::vec4& hubColor = palette::FanHub);
};

}  // namespace gr
