#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CoinReward;

/// Times the periodic coin gift: once the game scene has run for a second of real time it counts play time,
/// and a full period after the last gift was closed it opens the next one. While a gift is open the count is
/// parked far below zero, so it cannot fire again however long the gift stays.
class CoinRewardController final : public ComponentT<CoinRewardController> {
public:
    Handle<CoinReward> popup;
    /// Bounds of the gift amount, the upper one excluded; copied at start from the remote settings.
    std::int32_t min = 20;
    std::int32_t max = 61;
    float timer = 300.0f;    ///< seconds of play between a close and the next gift; from the remote settings
    float interval = 0.0f;   ///< seconds counted since the last gift was closed; kParked while one is open
    bool isStarted = false;  ///< set one real second after start; nothing is counted before

    static constexpr float kParked = -9999.0f;
    static constexpr float kStartDelaySeconds = 1.0f;

protected:
    void Start() override;
    void Update() override;
};
