#pragma once

#include <functional>
#include <vector>

#include "platform/core/Handle.h"
#include "rewards/TypeRewardSpin.h"

class GameObject;

/// One sector of the fortune wheel, as the scene configures it.
struct FortuneWheelSector {
    TypeRewardSpin typeRewardSpin = TypeRewardSpin::Pass;
    Handle<GameObject> ValueTextObject;  ///< shows the prize on the wheel; may be missing; the wheel never writes it
    float RewardValue = 100.0f;          ///< the prize, in coins
    float Probability = 100.0f;          ///< 0..100, the weight in the draw, relative to the other sectors'
    /// Run when a spin ends on this sector; to pay, its last action is the wheel's RewardCoins(RewardValue).
    std::vector<std::function<void()>> RewardCallback;
};
