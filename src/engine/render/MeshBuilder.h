#pragma once
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"

namespace gr {

// Accumulates flat-shaded faces. Each face is given with a direction that points out of the
// solid; the builder orders the corners so the winding agrees with it, which keeps every factory
// shape consistent without hand-checking each index list.
class MeshBuilder {
public:
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color,
                  const glm::vec3& outward);
    // Quad a-b-c-d in order around its edge (either direction).
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
              const glm::vec4& color, const glm::vec3& outward);
    // Axis-aligned box between two corners, one colour per face in the order +x -x +y -y +z -z.
    void Box(const glm::vec3& min, const glm::vec3& max, const glm::vec4 (&faceColors)[6]);
    void Box(const glm::vec3& min, const glm::vec3& max, const glm::vec4& color);
    // Any convex hull given by its 8 corners in box order (bit 0 = x, bit 1 = y, bit 2 = z).
    void Hexahedron(const glm::vec3 (&corners)[8], const glm::vec4& color);
    // Band of quads between the rings (r0, z0) and (r1, z1) around the z axis. Shapes built from
    // bands are star-shaped around the origin, so a band's midpoint is an outward direction.
    void RingBand(int segments, float r0, float z0, float r1, float z1, const glm::vec4& color);
    // Fan of triangles closing a ring at height z, facing outwardZ; colorOf picks each wedge's colour.
    void Disc(int segments, float radius, float z, float outwardZ, const std::function<glm::vec4(int)>& colorOf);
    // Box between lo and hi whose two faces across normalAxis are chequered in nu x nv cells of
    // colours a and c (the longer side counts nu); the rim is plain a.
    void CheckerSlab(const glm::vec3& lo, const glm::vec3& hi, int normalAxis, int nu, int nv, const glm::vec4& a,
                     const glm::vec4& c);

    Mesh& Get() { return mesh_; }
    Mesh Take() { return std::move(mesh_); }

private:
    Mesh mesh_;
};

}  // namespace gr
