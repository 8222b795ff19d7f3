#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldTable.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeDesc.h"

namespace gr {

class PhysicsWorld;
class RigidBody;

// One collision shape on a scene object. It joins the nearest rigid body above it (its own object
// included) as part of a compound; without one it is static geometry. The tag of the collider is
// the object's tag. shape: "box" (size = full extents), "sphere" (radius), "capsule" and "cylinder"
// (radius, height, axis 0/1/2), "hull" (points), "mesh" (given in code through SetMesh; static only),
// "pieces" (solid convex pieces given in code through SetConvexPieces; static only).
class Collider : public Component {
public:
    std::string shape = "box";
    glm::vec3 size{1.0f};
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 1.0f;
    int axis = 1;
    std::vector<glm::vec3> points;
    bool isTrigger = false;
    float friction = 0.6f;

    static void Fields(FieldTable<Collider>& t) {
        t.Field("shape", &Collider::shape).Field("size", &Collider::size).Field("center", &Collider::center)
            .Field("radius", &Collider::radius).Field("height", &Collider::height).Field("axis", &Collider::axis)
            .Field("points", &Collider::points).Field("isTrigger", &Collider::isTrigger).Field("friction", &Collider::friction);
    }

    void Awake() override;
    void OnDestroy() override;

    // Replaces the shape by a static triangle mesh in the object's local space.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    // Replaces the shape by static solid geometry: one convex hull per piece, in local space.
    void SetConvexPieces(std::vector<std::vector<glm::vec3>> pieces);
    void SetEnabled(bool enabled);
    ColliderHandle Handle() const { return handle_; }
    RigidBody* AttachedBody() const { return body_.Get(); }
    bool IsAttached() const { return bool(handle_); }

    // The nearest rigid body at or above this object.
    RigidBody* GetComponentInParentBody() const;
    // Called by RigidBody when it creates its body after this collider woke.
    void CreateOn(RigidBody* body);
    void UpdateEnabled();
    // The geometry as the world is given it (before the object's scale).
    ShapeDesc Shape() const;

private:
    PhysicsWorld* world_ = nullptr;
    ColliderHandle handle_;
    Ref<RigidBody> body_;
    std::vector<glm::vec3> meshVertices_;
    std::vector<std::uint32_t> meshIndices_;
    std::vector<std::vector<glm::vec3>> pieces_;
    bool colliderEnabled_ = true;
};

}  // namespace gr
