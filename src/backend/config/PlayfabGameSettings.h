#pragma once

#include <cstdint>

/// The machine's remotely tuned timings and reward ranges. Upper bounds of rewards are excluded when drawn.
struct PlayfabGameSettings {
    std::int32_t maxVehicleAllowed = 0;
    std::int32_t vehicleMinTimeSpawn = 0;  ///< seconds
    std::int32_t vehicleMaxTimeSpawn = 0;  ///< seconds
    std::int32_t coinRewardFrequency = 0;  ///< seconds of play between coin gifts
    std::int32_t coinRewardMin = 0;
    std::int32_t coinRewardMax = 0;
    std::int32_t needyCoinRewardMin = 0;
    std::int32_t needyCoinRewardMax = 0;

    bool operator==(const PlayfabGameSettings&) const = default;
};
