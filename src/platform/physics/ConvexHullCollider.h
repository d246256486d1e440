#pragma once

#include <vector>

#include "platform/physics/Collider.h"

/// The convex hull of a point set in the object's local space.
class ConvexHullCollider final : public ComponentT<ConvexHullCollider, Collider> {
public:
    std::vector<glm::vec3> points;

    ColliderShape shape() const override { return ColliderShape::ConvexHull; }
};
