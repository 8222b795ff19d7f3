#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace gr {

enum class ShapeType { Box, Sphere, Capsule, Cylinder, ConvexHull, TriangleMesh, ConvexPieces };

// Geometry of one collider in its own frame. Sizes are in metres; the collider's scale multiplies
// them. Build one with the named constructors below.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // Box
    float radius = 0.5f;          // Sphere, Capsule, Cylinder
    float height = 1.0f;          // Capsule and Cylinder: full length along the axis, caps included
    Axis axis = Axis::Y;          // Capsule and Cylinder
    std::vector<glm::vec3> points;        // ConvexHull: the hull of these points
    std::vector<glm::vec3> vertices;      // TriangleMesh
    std::vector<std::uint32_t> indices;   // TriangleMesh: three per triangle
    std::vector<std::vector<glm::vec3>> pieces;  // ConvexPieces: one convex hull per entry

    static ShapeDesc Box(const glm::vec3& halfExtents) {
        ShapeDesc s;
        s.type = ShapeType::Box;
        s.halfExtents = halfExtents;
        return s;
    }
    static ShapeDesc Sphere(float radius) {
        ShapeDesc s;
        s.type = ShapeType::Sphere;
        s.radius = radius;
        return s;
    }
    static ShapeDesc Capsule(float radius, float height, Axis axis = Axis::Y) {
        ShapeDesc s;
        s.type = ShapeType::Capsule;
        s.radius = radius;
        s.height = height;
        s.axis = axis;
        return s;
    }
    static ShapeDesc Cylinder(float radius, float height, Axis axis = Axis::Y) {
        ShapeDesc s;
        s.type = ShapeType::Cylinder;
        s.radius = radius;
        s.height = height;
        s.axis = axis;
        return s;
    }
    static ShapeDesc ConvexHull(std::vector<glm::vec3> points) {
        ShapeDesc s;
        s.type = ShapeType::ConvexHull;
        s.points = std::move(points);
        return s;
    }
    // Static colliders only (the track); a body refuses it.
    static ShapeDesc TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
        ShapeDesc s;
        s.type = ShapeType::TriangleMesh;
        s.vertices = std::move(vertices);
        s.indices = std::move(indices);
        return s;
    }
    // Static colliders only: solid ground made of convex pieces that meet face to face. Unlike a
    // triangle mesh it has an inside, so a body that got into it is pushed back out of the nearest
    // face instead of falling through.
    static ShapeDesc ConvexPieces(std::vector<std::vector<glm::vec3>> pieces) {
        ShapeDesc s;
        s.type = ShapeType::ConvexPieces;
        s.pieces = std::move(pieces);
        return s;
    }
};

}  // namespace gr
