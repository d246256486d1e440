#pragma once

#include "platform/physics/Collider.h"

/// An axis-aligned box in the object's local space.
class BoxCollider final : public ComponentT<BoxCollider, Collider> {
public:
    glm::vec3 size{1.0f};  ///< full extents before scale

    ColliderShape shape() const override { return ColliderShape::Box; }
};
