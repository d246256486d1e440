#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// Jolts the camera around its rest position while shakeDuration runs down.
class CameraShake final : public ComponentT<CameraShake> {
public:
    float shakeDuration = 0.0f;   ///< seconds of shake left
    float shakeAmount = 0.7f;     ///< world units: radius of the random offset
    float decreaseFactor = 1.0f;  ///< how fast shakeDuration runs down, per second
    glm::vec3 originalPos{0.0f};  ///< local rest position, taken on activation

protected:
    void OnEnable() override;
    void Update() override;
};
