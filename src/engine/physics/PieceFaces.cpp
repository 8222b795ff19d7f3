/*
 * Reduces convex pieces to face planes, marks the faces where consecutive pieces meet, and moves
 * contacts found on such inner faces to an open face of the same piece. Planes, points and normals
 * share the pieces' own space, and a positive plane distance lies outside.
 */
#include "engine/physics/PieceFaces.h"

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btGeometryUtil.h>

#include "engine/physics/BulletConvert.h"

namespace gr {
namespace {

// How near a shared face a contact point on the rounded edge of a piece can lie (the pieces'
// margin is 0.01).
constexpr btScalar kSeam = 0.03f;

// Tells whether two planes coincide and face each other: (1, 0, 0) with -2 and (-1, 0, 0) with 2
// both describe x = 2, and the offsets cancel.
bool Opposite(const btVector3& n, btScalar d, const btVector3& m, btScalar e) {
    return n.dot(m) < -0.999f && btFabs(d + e) < 1e-3f;
}

}  // namespace

PieceFaces::PieceFaces(const std::vector<std::vector<glm::vec3>>& pieces) {
    for (const std::vector<glm::vec3>& piece : pieces) {
        btAlignedObjectArray<btVector3> points;
        for (const glm::vec3& p : piece) points.push_back(ToBt(p));
        btAlignedObjectArray<btVector3> planes;
        btGeometryUtil::getPlaneEquationsFromVertices(points, planes);
        std::vector<Face>& faces = faces_.emplace_back();
        for (int i = 0; i < planes.size(); ++i) {
            const btVector3 n(planes[i].x(), planes[i].y(), planes[i].z());
            faces.push_back(Face{n, planes[i][3]});
        }
    }
    // Only neighbours in the list are compared, so pieces must come in order. Writing i + 1 keeps
    // an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < faces_.size(); ++i) {
        for (Face& a : faces_[i]) {
            for (Face& b : faces_[i + 1]) {
                if (!Opposite(a.normal, a.offset, b.normal, b.offset)) continue;
                a.shared = true;
                b.shared = true;
            }
        }
    }
}

bool PieceFaces::Reroute(int piece, const btVector3& normal, const btVector3& groundPoint, const btVector3& bodyPoint,
                         btVector3& openNormal, btScalar& distance) const {
    if (piece < 0 || std::size_t(piece) >= faces_.size()) return false;
    const std::vector<Face>& faces = faces_[std::size_t(piece)];
    bool onShared = false, nearShared = false, onOpen = false;
    for (const Face& f : faces) {
        const bool along = f.normal.dot(normal) > 0.9999f;
        if (f.shared) {
            onShared = onShared || along;
            nearShared = nearShared || btFabs(f.normal.dot(groundPoint) + f.offset) < kSeam;
        } else {
            onOpen = onOpen || along;
        }
    }
    // Near a seam, a slanted edge normal is rerouted, but one matching an open face is kept.
    if (!onShared && !(nearShared && !onOpen)) return false;
    // The open face the point is least deep behind (or farthest in front of).
    const Face* best = nullptr;
    btScalar bestDistance = 0.0f;
    for (const Face& f : faces) {
        if (f.shared) continue;
        const btScalar d = f.normal.dot(bodyPoint) + f.offset;
        // Distances behind a face are negative, so the first open face is taken whatever its sign:
        // -0.02 then beats -3.
        if (!best || d > bestDistance) {
            best = &f;
            bestDistance = d;
        }
    }
    if (!best) return false;
    openNormal = best->normal;
    distance = bestDistance;
    return true;
}

}  // namespace gr
