#pragma once

#include <cstdint>

/// The capped drop timer shared by the power-coin and vehicle drops: it stands still while `count` has
/// reached `cap`, otherwise accumulates `deltaSeconds` and fires once it reaches `interval`, restarting at 0
/// (the overshoot is dropped). True when it fired.
inline bool AdvanceDropTimer(float& currentTime, float interval, std::int32_t count, std::int32_t cap,
                             float deltaSeconds) {
    if (count >= cap) return false;
    currentTime += deltaSeconds;
    if (currentTime < interval) return false;
    currentTime = 0.0f;
    return true;
}
