#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace gr {
namespace {

// translate(position) * mat4_cast(rotation) * scale(scale), built in place: the same values,
// less the products by zero and one.
glm::mat4 LocalMatrix(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.localRotation);
    return glm::mat4(glm::vec4(r[0] * t.localScale.x, 0.0f), glm::vec4(r[1] * t.localScale.y, 0.0f),
                     glm::vec4(r[2] * t.localScale.z, 0.0f), glm::vec4(t.localPosition, 1.0f));
}

// a * b for two matrices whose last row is 0 0 0 1, in the order a full 4 x 4 product sums.
glm::mat4 AffineProduct(const glm::mat4& a, const glm::mat4& b) {
    const glm::vec3 a0(a[0]), a1(a[1]), a2(a[2]), a3(a[3]);
    glm::mat4 out;
    for (int j = 0; j < 3; ++j) out[j] = glm::vec4(a0 * b[j][0] + a1 * b[j][1] + a2 * b[j][2], 0.0f);
    out[3] = glm::vec4(a0 * b[3][0] + a1 * b[3][1] + a2 * b[3][2] + a3, 1.0f);
    return out;
}

}  // namespace

glm::vec3 Transform::Position() const {
    if (!parent_) return localPosition;
    return parent_->TransformPoint(localPosition);
}

void Transform::SetPosition(const glm::vec3& world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
    if (!parent_) return localRotation;
    return parent_->Rotation() * localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    // The parent's inverse cancels the parent's rotation when Rotation() multiplies it back in;
    // normalizing keeps rounding errors from building up.
    localRotation = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& pos, const glm::quat& rot) {
    if (!parent_) {
        localPosition = pos;
        localRotation = rot;
        return;
    }
    localPosition = parent_->InverseTransformPoint(pos);
    localRotation = glm::normalize(glm::inverse(parent_->Rotation()) * rot);
}

void Transform::SetPositionAndRotationReadBack(glm::vec3& pos, glm::quat& rot) {
    if (!parent_) {
        localPosition = pos;
        localRotation = rot;
        return;
    }
    // The parent's rotation once for both ways; the same operations as Rotation() and
    // Position(), so the values read back are bit for bit what they will return.
    const glm::quat parentRotation = parent_->Rotation();
    localPosition = parent_->InverseTransformPoint(pos);
    localRotation = glm::normalize(glm::inverse(parentRotation) * rot);
    pos = parent_->TransformPoint(localPosition);
    rot = parentRotation * localRotation;
}

void Transform::WorldPose(glm::vec3& position, glm::quat& rotation) const {
    // Position() applies each parent from the nearest up; Rotation() multiplies from the root
    // down. The same operations in the same order here, so callers that compare a pose read one
    // way with one read the other way see equal values. A chain deeper than the list falls back.
    constexpr int kMaxDepth = 16;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    glm::vec3 p = localPosition;
    for (const Transform* t = parent_; t; t = t->parent_) {
        p = t->localPosition + t->localRotation * (t->localScale * p);
        if (depth < kMaxDepth) chain[depth] = t;
        ++depth;
    }
    position = p;
    if (depth > kMaxDepth) {
        rotation = Rotation();
        return;
    }
    if (depth == 0) {
        rotation = localRotation;
        return;
    }
    glm::quat r = chain[depth - 1]->localRotation;
    for (int i = depth - 2; i >= 0; --i) r = r * chain[i]->localRotation;
    rotation = r * localRotation;
}

// Scales multiply per axis and rotations between the levels are ignored, so this is not exact when
// a rotated child has an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale : localScale;
}

glm::mat4 Transform::LocalToWorld() const {
    // From the root down, as parent->LocalToWorld() * local multiplies; a chain deeper than the
    // list goes on from its deepest listed level the same way.
    constexpr int kMaxDepth = 16;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = this; t && depth < kMaxDepth; t = t->parent_) chain[depth++] = t;
    const Transform* top = chain[depth - 1];
    glm::mat4 m = top->parent_ ? top->parent_->LocalToWorld() * LocalMatrix(*top) : LocalMatrix(*top);
    for (int i = depth - 2; i >= 0; --i) m = AffineProduct(m, LocalMatrix(*chain[i]));
    return m;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

// Points go through the chain as position, rotation and scale, one level at a time: no matrix
// is built, and the inverse needs no 4 x 4 inversion. Same results as LocalToWorld() for every
// scale the matrix can invert.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    const glm::vec3 p = localPosition + localRotation * (localScale * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    const glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return (glm::inverse(localRotation) * (p - localPosition)) / localScale;
}

// Only rotation is applied, so a direction keeps its length under a scaled parent.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(Rotation()) * world;
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world pose and the root flag must be read before detaching, which clears parent_ and
    // with it the chain they come from.
    const glm::vec3 pos = Position();
    const glm::quat rot = Rotation();
    const glm::vec3 scale = LossyScale();
    const bool wasActive = owner_.ActiveInHierarchy();
    const bool wasRoot = parent_ == nullptr;
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The scene's root list must follow, or a re-parented object would be deleted twice.
    if (wasRoot && parent_) owner_.GetScene().RemoveRoot(owner_);
    if (!wasRoot && !parent_) owner_.GetScene().AddRoot(owner_);
    if (keepWorldPose) {
        SetPosition(pos);
        SetRotation(rot);
        // Read after the new parent is linked: a world scale of 6 under a parent scale of 2 gives
        // a local scale of 3.
        const glm::vec3 ps = parent_ ? parent_->LossyScale() : glm::vec3(1.0f);
        localScale = scale / ps;
    }
    owner_.OnHierarchyChanged(wasActive);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_.RootIndex();
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        owner_.SetRootIndex(index);
        return;
    }
    owner_.GetScene().StructureChanged();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform itself, so it counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace gr
