#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

class GameObject;

/// Position, rotation and scale of a GameObject relative to its parent, and its place in the hierarchy.
/// World values are derived from the parent chain on request.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}

    glm::vec3 localPosition() const { return localPos; }
    glm::quat localRotation() const { return localRot; }
    glm::vec3 localScale() const { return localScl; }
    void SetLocalPosition(glm::vec3 position);
    void SetLocalRotation(glm::quat rotation);
    void SetLocalScale(glm::vec3 scale);

    /// World space.
    glm::vec3 position() const;
    glm::quat rotation() const;
    void SetPosition(glm::vec3 position);
    void SetRotation(glm::quat rotation);
    /// Degrees, see EulerDegrees.
    glm::vec3 eulerAngles() const { return ToEulerDegrees(rotation()); }
    glm::vec3 localEulerAngles() const { return ToEulerDegrees(localRot); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerDegrees(degrees)); }
    void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerDegrees(degrees)); }
    /// Rotates by Euler degrees about the object's own axes.
    void Rotate(glm::vec3 degrees) { SetLocalRotation(localRot * EulerDegrees(degrees)); }
    /// Scale in world space, ignoring any shear from rotated parents.
    glm::vec3 lossyScale() const;

    glm::mat4 localToWorldMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const { return rotation() * local; }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    GameObject& gameObject() const { return *owner; }
    /// Null for a root object.
    GameObject* parent() const { return parentObject; }
    /// Moves the object under `newParent` (null: to the roots). With `worldPositionStays` the world pose is kept.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return childObjects; }
    int childCount() const { return static_cast<int>(childObjects.size()); }
    GameObject* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const GameObject& ancestor) const;

    /// Grows whenever code moves this transform; physics uses it to tell a teleport from its own writes.
    std::uint32_t poseVersion() const { return version; }

private:
    friend class Scene;
    std::vector<GameObject*>& SiblingList() const;

    GameObject* owner;
    GameObject* parentObject = nullptr;
    std::vector<GameObject*> childObjects;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    std::uint32_t version = 0;
};
