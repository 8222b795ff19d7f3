#pragma once
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/core/Types.h"
#include "engine/render/MeshRegistry.h"
#include "engine/render/Palette.h"

namespace gr {

class Mesh;

// The ground of a level: the surface line `profile` (x, y points in this object's space, x
// increasing) extruded across z over `width`, cut out over the `gaps` (from x, to x), drawn as one
// mesh and collided as solid ground (one convex block under each stretch of the line) on this
// object, which is tagged "Ground". The drive starts where
// the vehicle was built: every profile runs flat just under the build grid, so the start only
// drops the vehicle onto it.
class Track : public Component {
public:
    static constexpr const char* kGroundTag = "Ground";

    std::vector<glm::vec2> profile;
    std::vector<glm::vec2> gaps;
    float width = 6.0f;
    // Ground drawn (never collided) behind the track, out to this many metres past its back edge,
    // so that the scenery there stands on land instead of over the sky. 0 draws none.
    float backdrop = 0.0f;
    float bottomY = -6.0f;
    Color topColor = palette::Grass;
    Color bandColor = palette::GrassDark;
    Color sideColor = palette::Dirt;
    // Bodies that fall this far below the lowest point of the surface leave the world.
    float killDepth = 15.0f;

    static void Fields(FieldTable<Track>& t) {
        t.Field("profile", &Track::profile).Field("gaps", &Track::gaps).Field("width", &Track::width)
            .Field("backdrop", &Track::backdrop).Field("bottomY", &Track::bottomY).Field("topColor", &Track::topColor)
            .Field("bandColor", &Track::bandColor).Field("sideColor", &Track::sideColor)
            .Field("killDepth", &Track::killDepth);
    }

    void Awake() override;
    // Frees the mesh made for this load, so reloading levels does not pile them up.
    void OnDestroy() override;

    // The profile split at the gaps, each piece with its end points on the cut.
    std::vector<std::vector<glm::vec2>> Pieces() const;
    // Height of the surface at x in world units, or none over a gap or past either end.
    std::optional<float> SurfaceHeight(float x) const;
    float LowestPoint() const;

private:
    Mesh BuildMesh() const;
    // One convex prism per stretch of every piece, from the surface down to at least bottomY.
    std::vector<std::vector<glm::vec3>> BuildSolids() const;

    MeshId mesh_ = kInvalidMesh;
};

}  // namespace gr
