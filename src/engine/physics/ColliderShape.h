#pragma once
// Internal to engine/physics.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/ShapeDesc.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace gr {

class PieceFaces;

// The Bullet shape of one collider, with the vertex and index storage a triangle mesh refers to.
class ColliderShape {
public:
    // Null when the description cannot make a shape; `error` then says why.
    static std::unique_ptr<ColliderShape> Build(const ShapeDesc& desc, const glm::vec3& scale, std::string& error);
    ~ColliderShape();

    btCollisionShape* Get() const { return shape_.get(); }
    // Triangle meshes and convex pieces can only be static geometry.
    bool IsStaticOnly() const { return meshInterface_ != nullptr || !pieces_.empty(); }
    // Convex pieces only: their faces, for the contacts on them.
    const PieceFaces* Faces() const { return faces_.get(); }

private:
    ColliderShape() = default;
    bool BuildMesh(const ShapeDesc& desc, const glm::vec3& scale, std::string& error);
    bool BuildPieces(const ShapeDesc& desc, const glm::vec3& scale, std::string& error);

    std::unique_ptr<btCollisionShape> shape_;
    std::vector<float> vertices_;
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
    std::vector<std::unique_ptr<btCollisionShape>> pieces_;
    std::unique_ptr<PieceFaces> faces_;
};

}  // namespace gr
