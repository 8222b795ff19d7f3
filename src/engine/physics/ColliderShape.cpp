/*
 * Builds Bullet shapes from shape descriptions, checking the input before Bullet sees it. Build
 * picks the path by type: primitives and single hulls are made unscaled and get the scale at the
 * end, while meshes and convex pieces have it multiplied into their points and return early. On
 * failure the reason goes into the error string, and the half-built object is dropped with
 * whatever it had stored. The finished object also owns the data its Bullet shape only points to,
 * so it has to outlive every use of that shape.
 */
#include "engine/physics/ColliderShape.h"

#include <LinearMath/btGeometryUtil.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PieceFaces.h"

namespace gr {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// A capsule no taller than its two caps turns into a sphere: radius 0.5 and height 0.8 give max(0,
// 0.8 - 1.0) = 0 between the cap centres.
std::unique_ptr<btCollisionShape> MakeCapsule(const ShapeDesc& d) {
    // Bullet's height is the distance between the cap centres.
    const float core = std::max(0.0f, d.height - 2.0f * d.radius);
    switch (d.axis) {
        case Axis::X: return std::make_unique<btCapsuleShapeX>(d.radius, core);
        case Axis::Z: return std::make_unique<btCapsuleShapeZ>(d.radius, core);
        case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(d.radius, core);
}

// Bullet takes half extents, with half the height along the axis: height 2 and radius 0.5 on X
// give (1, 0.5, 0.5).
std::unique_ptr<btCollisionShape> MakeCylinder(const ShapeDesc& d) {
    const float h = 0.5f * d.height;
    switch (d.axis) {
        case Axis::X: return std::make_unique<btCylinderShapeX>(btVector3(h, d.radius, d.radius));
        case Axis::Z: return std::make_unique<btCylinderShapeZ>(btVector3(d.radius, d.radius, h));
        case Axis::Y: break;
    }
    return std::make_unique<btCylinderShape>(btVector3(d.radius, h, d.radius));
}

// Bullet grows a hull by its collision margin; pull the faces in by as much so that the collider
// matches its points. Flat or tiny hulls cannot shrink and keep their points.
btAlignedObjectArray<btVector3> ShrunkByMargin(const btAlignedObjectArray<btVector3>& points, float margin) {
    // Bullet's helper takes its input as a non-const reference, hence the copy.
    btAlignedObjectArray<btVector3> source = points;
    btAlignedObjectArray<btVector3> planes;
    btGeometryUtil::getPlaneEquationsFromVertices(source, planes);
    // Normals point outwards and inside points give a negative value, so a larger offset moves a
    // face inwards. A face at x = 1 has offset -1; with a margin of 0.04 it becomes -0.96, which
    // puts the face at x = 0.96.
    for (int i = 0; i < planes.size(); ++i) planes[i][3] += margin;
    btAlignedObjectArray<btVector3> shrunk;
    btGeometryUtil::getVerticesFromPlaneEquations(planes, shrunk);
    // A solid needs at least four corners. Fewer mean that the moved planes no longer enclose a
    // volume, and the original points are used, margin on top.
    return shrunk.size() >= 4 ? shrunk : points;
}

// Ground pieces get a thin margin: the rounding it puts on their edges would otherwise leave a
// groove as deep as the margin where two pieces meet.
constexpr float kPieceMargin = 0.01f;

// The scale is multiplied into the points before shrinking, so the margin is taken off at the
// final size. A margin of zero keeps Bullet's default. Returns null and sets the error for an
// empty list or a point that is not finite.
std::unique_ptr<btConvexHullShape> MakeHull(const std::vector<glm::vec3>& source, const glm::vec3& scale,
                                            float margin, std::string& error) {
    if (source.empty()) {
        error = "convex hull without points";
        return nullptr;
    }
    btAlignedObjectArray<btVector3> points;
    for (const glm::vec3& p : source) {
        if (!Finite(p)) {
            error = "convex hull point is not finite";
            return nullptr;
        }
        points.push_back(ToBt(p * scale));
    }
    auto hull = std::make_unique<btConvexHullShape>();
    if (margin > 0.0f) hull->setMargin(margin);
    const btAlignedObjectArray<btVector3> shrunk = ShrunkByMargin(points, hull->getMargin());
    // Passing false puts off the bounds update for each point, so recalcLocalAabb must follow the
    // loop.
    for (int i = 0; i < shrunk.size(); ++i) hull->addPoint(shrunk[i], false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    return hull;
}

}  // namespace

// Defined here because the unique_ptr members need complete types, which the header only declares.
ColliderShape::~ColliderShape() = default;

std::unique_ptr<ColliderShape> ColliderShape::Build(const ShapeDesc& d, const glm::vec3& scale, std::string& error) {
    if (!Finite(scale) || scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) {
        error = "collider scale must be finite and non-zero";
        return nullptr;
    }
    std::unique_ptr<ColliderShape> out(new ColliderShape());
    switch (d.type) {
        case ShapeType::Box:
            if (!Positive(d.halfExtents.x) || !Positive(d.halfExtents.y) || !Positive(d.halfExtents.z)) {
                error = "box half extents must be positive";
                return nullptr;
            }
            out->shape_ = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
            break;
        case ShapeType::Sphere:
        case ShapeType::Capsule:
        case ShapeType::Cylinder:
            if (!Positive(d.radius) || (d.type != ShapeType::Sphere && !Positive(d.height))) {
                error = "radius and height must be positive";
                return nullptr;
            }
            if (d.type == ShapeType::Sphere) out->shape_ = std::make_unique<btSphereShape>(d.radius);
            if (d.type == ShapeType::Capsule) out->shape_ = MakeCapsule(d);
            if (d.type == ShapeType::Cylinder) out->shape_ = MakeCylinder(d);
            break;
        case ShapeType::ConvexHull:
            // Unit scale, since the real one is set on the finished shape below.
            out->shape_ = MakeHull(d.points, glm::vec3(1.0f), 0.0f, error);
            if (!out->shape_) return nullptr;
            break;
        case ShapeType::TriangleMesh:
            // Scale is baked into the vertices: scaling a BVH mesh afterwards rebuilds its tree.
            if (!out->BuildMesh(d, scale, error)) return nullptr;
            return out;
        case ShapeType::ConvexPieces:
            // Baked in too: a compound's children keep their own scale.
            if (!out->BuildPieces(d, scale, error)) return nullptr;
            return out;
    }
    // Boxes, spheres, capsules and cylinders look the same when mirrored, so the sign of the scale
    // can go.
    out->shape_->setLocalScaling(ToBt(glm::abs(scale)));
    return out;
}

bool ColliderShape::BuildMesh(const ShapeDesc& d, const glm::vec3& scale, std::string& error) {
    if (d.indices.empty() || d.indices.size() % 3 != 0) {
        error = "triangle mesh needs a multiple of three indices";
        return false;
    }
    vertices_.reserve(d.vertices.size() * 3);
    for (const glm::vec3& v : d.vertices) {
        if (!Finite(v)) {
            error = "triangle mesh vertex is not finite";
            return false;
        }
        const glm::vec3 s = v * scale;
        vertices_.insert(vertices_.end(), {s.x, s.y, s.z});
    }
    indices_.reserve(d.indices.size());
    for (std::uint32_t i : d.indices) {
        // Bullet reads vertices by these indices without a check, so one past the end must stop
        // here.
        if (i >= d.vertices.size()) {
            error = "triangle mesh index out of range";
            return false;
        }
        indices_.push_back(int(i));
    }
    // Bullet keeps these raw pointers rather than copying the arrays. Both vectors must be
    // complete by now and must not grow later, as a reallocation would leave the shape reading
    // freed memory.
    meshInterface_ = std::make_unique<btTriangleIndexVertexArray>(
        int(indices_.size() / 3), indices_.data(), int(3 * sizeof(int)), int(d.vertices.size()), vertices_.data(),
        int(3 * sizeof(float)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(meshInterface_.get(), true);
    return true;
}

bool ColliderShape::BuildPieces(const ShapeDesc& d, const glm::vec3& scale, std::string& error) {
    if (d.pieces.empty()) {
        error = "convex pieces without a piece";
        return false;
    }
    auto compound = std::make_unique<btCompoundShape>(true, int(d.pieces.size()));
    for (const std::vector<glm::vec3>& piece : d.pieces) {
        std::unique_ptr<btConvexHullShape> hull = MakeHull(piece, scale, kPieceMargin, error);
        if (!hull) return false;
        // The compound does not own its children, so pieces_ keeps them alive. The identity
        // transform fits because all pieces already share the collider's space.
        compound->addChildShape(btTransform::getIdentity(), hull.get());
        pieces_.push_back(std::move(hull));
    }
    shape_ = std::move(compound);
    // The faces come from the scaled points before shrinking, so they lie on the described surface
    // and not kPieceMargin inside it.
    std::vector<std::vector<glm::vec3>> scaled = d.pieces;
    for (auto& piece : scaled)
        for (glm::vec3& p : piece) p *= scale;
    faces_ = std::make_unique<PieceFaces>(scaled);
    return true;
}

}  // namespace gr
