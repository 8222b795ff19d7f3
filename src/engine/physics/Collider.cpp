/*
 * Makes a collider in the physics world from a component's fields and keeps its enabled state in
 * step with the component. Waking stores the world and then goes to CreateOn, unless a rigid body
 * above has yet to make its own body and will call CreateOn itself. Geometry given in code goes
 * through CreateOn as well, which replaces the collider held before. Until world_ is set, the
 * setters only store their data for Awake to use.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace gr {

RigidBody* Collider::GetComponentInParentBody() const { return GetObject().GetComponentInParent<RigidBody>(); }

void Collider::Awake() {
    PhysicsSystem* system = GetScene().Get<PhysicsSystem>();
    if (!system) return;
    world_ = &system->World();
    system->Register(this);
    RigidBody* rb = GetComponentInParentBody();
    if (rb && !rb->HasBody()) return;  // the body picks this collider up when it wakes
    CreateOn(rb);
}

void Collider::OnDestroy() {
    if (world_ && handle_) world_->DestroyCollider(handle_);
    handle_ = {};
}

// An axis other than 0 or 2 counts as Y.
ShapeDesc Collider::Shape() const {
    const Axis ax = axis == 0 ? Axis::X : axis == 2 ? Axis::Z : Axis::Y;
    if (shape == "sphere") return ShapeDesc::Sphere(radius);
    if (shape == "capsule") return ShapeDesc::Capsule(radius, height, ax);
    if (shape == "cylinder") return ShapeDesc::Cylinder(radius, height, ax);
    if (shape == "hull") return ShapeDesc::ConvexHull(points);
    if (shape == "mesh") return ShapeDesc::TriangleMesh(meshVertices_, meshIndices_);
    if (shape == "pieces") return ShapeDesc::ConvexPieces(pieces_);
    if (shape != "box") Log::Warning("unknown collider shape '{}' on {}; using a box", shape, GetObject().Path());
    // size holds full extents and the box takes half of them: a size of 1 becomes 0.5.
    return ShapeDesc::Box(size * 0.5f);
}

void Collider::CreateOn(RigidBody* rb) {
    if (!world_) return;
    if (handle_) world_->DestroyCollider(handle_);
    // Wait for SetMesh or SetConvexPieces.
    if ((shape == "mesh" && meshVertices_.empty()) || (shape == "pieces" && pieces_.empty())) return;
    ColliderDesc desc;
    desc.shape = Shape();
    desc.scale = GetTransform().LossyScale();
    desc.trigger = isTrigger;
    desc.friction = friction;
    desc.userData.user = this;
    desc.userData.tag = GetObject().tag;
    const glm::vec3 worldCenter = GetTransform().TransformPoint(center);
    const glm::quat worldRot = GetTransform().Rotation();
    if (rb && rb->HasBody()) {
        const Transform& bt = rb->GetTransform();
        const glm::quat inv = glm::inverse(bt.Rotation());
        // The pose is relative to the body by rotation and position only; scale is already in
        // worldCenter and desc.scale. With the body at (1,0,0) turned 90 degrees about Y, a centre
        // at (1,0,-1) becomes (1,0,0).
        desc.localPose = {inv * (worldCenter - bt.Position()), inv * worldRot};
        handle_ = world_->CreateCollider(desc, rb->Handle());
        body_.Reset(rb);
    } else {
        desc.localPose = {worldCenter, worldRot};
        handle_ = world_->CreateCollider(desc);
    }
    // A new collider counts as enabled, so UpdateEnabled calls the world only if the component is
    // off.
    colliderEnabled_ = true;
    UpdateEnabled();
}

void Collider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
    shape = "mesh";
    meshVertices_ = std::move(vertices);
    meshIndices_ = std::move(indices);
    // The null body makes the collider static, even below a rigid body.
    if (world_) CreateOn(nullptr);
}

void Collider::SetConvexPieces(std::vector<std::vector<glm::vec3>> pieces) {
    shape = "pieces";
    pieces_ = std::move(pieces);
    if (world_) CreateOn(nullptr);
}

void Collider::SetEnabled(bool on) {
    enabled = on;
    UpdateEnabled();
}

void Collider::UpdateEnabled() {
    const bool want = IsActiveAndEnabled();
    if (!world_ || !handle_ || want == colliderEnabled_) return;
    colliderEnabled_ = want;
    world_->SetColliderEnabled(handle_, want);
}

}  // namespace gr
