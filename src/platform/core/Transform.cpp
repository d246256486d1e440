/*
 * Keeps an object's local position, rotation and scale, and derives world values by walking up the
 * parents on each request, with nothing cached. World setters convert into the parent's space and
 * end in the local setters, which raise `version`. The hierarchy is held twice, as a parent
 * pointer and as an entry in a sibling list (the parent's children or the scene's roots), and the
 * two must change together.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

void Transform::SetLocalPosition(glm::vec3 position) {
    localPos = position;
    ++version;
}

void Transform::SetLocalRotation(glm::quat rotation) {
    // Rounding makes products of quaternions drift from unit length, so repeated Rotate calls
    // would slowly distort the rotation without this.
    localRot = glm::normalize(rotation);
    ++version;
}

void Transform::SetLocalScale(glm::vec3 scale) {
    localScl = scale;
    ++version;
}

glm::vec3 Transform::position() const {
    if (!parentObject) return localPos;
    return parentObject->transform().TransformPoint(localPos);
}

glm::quat Transform::rotation() const {
    if (!parentObject) return localRot;
    return parentObject->transform().rotation() * localRot;
}

void Transform::SetPosition(glm::vec3 position) {
    SetLocalPosition(parentObject ? parentObject->transform().InverseTransformPoint(position) : position);
}

void Transform::SetRotation(glm::quat rotation) {
    // World rotation is parent * local, so the local part is inverse(parent) * world; the order
    // matters because quaternion products do not commute.
    SetLocalRotation(parentObject ? glm::inverse(parentObject->transform().rotation()) * rotation : rotation);
}

glm::vec3 Transform::lossyScale() const {
    return parentObject ? parentObject->transform().lossyScale() * localScl : localScl;
}

// Scale acts first, then rotation, then translation, the same order as in TransformPoint.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot);
    local = glm::scale(local, localScl);
    return parentObject ? parentObject->transform().localToWorldMatrix() * local : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    const glm::vec3 inParent = localPos + localRot * (localScl * local);
    return parentObject ? parentObject->transform().TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the outermost parent inwards. For a root at x = 1 with scale 2 and no
// rotation, local x = 2 maps to 1 + 2 * 2 = 5, and 5 maps back to (5 - 1) / 2 = 2. An axis with
// scale 0 cannot be undone and gives 0 instead of a division by zero.
glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    const glm::vec3 inParent = parentObject ? parentObject->transform().InverseTransformPoint(world) : world;
    const glm::vec3 unrotated = glm::inverse(localRot) * (inParent - localPos);
    return glm::vec3(localScl.x != 0.0f ? unrotated.x / localScl.x : 0.0f,
                     localScl.y != 0.0f ? unrotated.y / localScl.y : 0.0f,
                     localScl.z != 0.0f ? unrotated.z / localScl.z : 0.0f);
}

std::vector<GameObject*>& Transform::SiblingList() const {
    return parentObject ? parentObject->transform().childObjects : owner->scene().RootListFor(*owner);
}

void Transform::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parentObject) return;
    LB_ASSERT(newParent != owner && !(newParent && newParent->transform().IsChildOf(*owner)));
    // The world pose and the active state depend on the parent chain, so they are taken before the
    // move.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const bool wasActive = owner->activeInHierarchy();

    // SiblingList follows `parentObject`: this call must come before the pointer changes, and the
    // one after it finds the new list.
    std::vector<GameObject*>& oldList = SiblingList();
    oldList.erase(std::find(oldList.begin(), oldList.end(), owner));
    parentObject = newParent;
    SiblingList().push_back(owner);

    if (worldPositionStays) {
        // Only position and rotation are restored; the local scale stays, so world size can change
        // under a scaled parent.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
    }
    owner->scene().OnHierarchyActivationMaybeChanged(*owner, wasActive);
}

GameObject* Transform::GetChild(int index) const {
    LB_ASSERT(index >= 0 && index < childCount());
    return childObjects[static_cast<std::size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const std::vector<GameObject*>& list = SiblingList();
    return static_cast<int>(std::find(list.begin(), list.end(), owner) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<GameObject*>& list = SiblingList();
    list.erase(std::find(list.begin(), list.end(), owner));
    // The index counts places after the object's own removal. With three siblings two remain, so
    // index 5 becomes 2, which is the end.
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, owner);
}

void Transform::SetAsLastSibling() {
    std::vector<GameObject*>& list = SiblingList();
    list.erase(std::find(list.begin(), list.end(), owner));
    list.push_back(owner);
}

bool Transform::IsChildOf(const GameObject& ancestor) const {
    // The walk starts at the object itself, so an object counts as its own child; SetParent relies
    // on this walk to refuse cycles.
    for (const GameObject* node = owner; node; node = node->transform().parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}
