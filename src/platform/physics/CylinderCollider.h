#pragma once

#include "platform/physics/Collider.h"

/// A cylinder along the object's local y axis: a coin.
class CylinderCollider final : public ComponentT<CylinderCollider, Collider> {
public:
    float radius = 0.5f;
    float height = 1.0f;

    ColliderShape shape() const override { return ColliderShape::Cylinder; }
};
