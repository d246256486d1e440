#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// Keeps its object turning about an axis of its own frame.
class AutoRotate final : public ComponentT<AutoRotate> {
public:
    glm::vec3 axis{0.0f, 1.0f, 0.0f};  ///< in the object's own frame
    float Speed = -50.0f;              ///< degrees per second

protected:
    void Update() override;
};
