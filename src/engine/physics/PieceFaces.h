#pragma once
// Internal to engine/physics.
#include <LinearMath/btVector3.h>

#include <vector>

#include <glm/vec3.hpp>

namespace gr {

// The faces of solid ground made of convex pieces, with the faces where one piece meets the next
// marked as shared. A shared face is inside the ground: a body that got into a piece near one
// must be pushed out through the nearest open face (the surface), never sideways into the next
// piece, which would make every seam a snag. Likewise the rounded edge where a shared face meets
// the surface is no edge of the ground: a wheel rolling up to it would take it for a step.
class PieceFaces {
public:
    // Consecutive pieces are expected to meet face to face, as stretches of one surface do.
    explicit PieceFaces(const std::vector<std::vector<glm::vec3>>& pieces);

    // For a contact on `piece` (all in piece space: its outward normal, its point on the piece and
    // the body's) whose normal is that of a shared face, or that touches the piece at a shared
    // face's edge: the open face nearest to `bodyPoint`, as an outward normal and the signed
    // distance of the point from it. False for every other contact.
    bool Reroute(int piece, const btVector3& normal, const btVector3& groundPoint, const btVector3& bodyPoint,
                 btVector3& openNormal, btScalar& distance) const;

private:
    struct Face {
        btVector3 normal;   // outward, unit
        btScalar offset;    // normal · p + offset = 0 on the face
        bool shared = false;
    };
    std::vector<std::vector<Face>> faces_;
};

}  // namespace gr
