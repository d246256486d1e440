#pragma once

#include <cstdint>

/// The thresholds of one achievement; `Achievement` names its analytics event and its preference key.
struct PlayfabAchievementsData {
    std::int32_t Achievement = 0;
    std::int32_t trophyNeed = 0;  ///< collected vehicles
    std::int32_t levelNeed = 0;
    std::int32_t coinNeed = 0;

    PlayfabAchievementsData() = default;
    PlayfabAchievementsData(std::int32_t achievement, std::int32_t trophies, std::int32_t level, std::int32_t coins)
        : Achievement(achievement), trophyNeed(trophies), levelNeed(level), coinNeed(coins) {}

    bool operator==(const PlayfabAchievementsData&) const = default;
};
