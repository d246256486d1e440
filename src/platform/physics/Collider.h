#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Rigidbody;

enum class ColliderShape { Box, Cylinder, ConvexHull };

/// A collision shape on an object. Under a Rigidbody (on the same object or an ancestor) it becomes part of
/// that body's shape; otherwise it is a static collider of its own.
class Collider : public Component {
public:
    glm::vec3 center{0.0f};    ///< offset in the object's local space
    float friction = 0.5f;     ///< combined by product with the other body's
    float restitution = 0.0f;  ///< combined by product with the other body's

    virtual ColliderShape shape() const = 0;
    /// The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRemovalRequested() override;
};
