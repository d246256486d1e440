#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

/// One side wall: rises when asked, holds, and sinks again 10 seconds after the last request.
class CoinWall final : public ComponentT<CoinWall> {
public:
    glm::vec3 initialPos{0.0f};   ///< world, lowered
    glm::vec3 finalPos{0.0f};     ///< world, raised
    float moveSpeed = 1.0f;       ///< units per second, rising and sinking
    float currentUpTime = 0.0f;   ///< seconds since the last raise request
    float maxUpTime = 10.0f;      ///< seconds after the request at which the wall sinks
    float distanceToTarget = 0.0f;  ///< left to initialPos while sinking

    static constexpr float kArrivedDistance = 0.05f;

    /// Raises the wall, or keeps a moving one up for another maxUpTime.
    void StartWall();

protected:
    void Update() override;

private:
    Routine PlayWallSound();
    void PlaySinkingSound();
};
