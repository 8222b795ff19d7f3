#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace gr {

class Object;

// Local pose, world pose, and the ordered hierarchy of one object. World values are computed from
// the parent chain on demand, so a moved parent never leaves a stale child behind.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& GetObject() const { return owner_; }

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& pos, const glm::quat& rot);
    // The same, and pos and rot become what Position() and Rotation() now return (rounding
    // through the parents may change the last bits).
    void SetPositionAndRotationReadBack(glm::vec3& pos, glm::quat& rot);
    // Position() and Rotation() in one walk up the parents, bit for bit the same values.
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;
    glm::vec3 LossyScale() const;

    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }

    Transform* Parent() const { return parent_; }
    // Re-parents; with keepWorldPose the object stays where it is in the world.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    const std::vector<Transform*>& Children() const { return children_; }
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* other) const;

private:
    friend class Object;
    friend class Scene;
    void DetachFromParent();

    Object& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace gr
