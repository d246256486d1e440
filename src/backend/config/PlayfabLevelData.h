#pragma once

#include <cstdint>

/// One row of a level table: level `Level` is completed once the accumulated XP reaches `XP` (a total, not a
/// difference), and completing it pays `Reward` coins.
struct PlayfabLevelData {
    std::int32_t Level = 0;
    std::int32_t Reward = 0;
    std::int32_t XP = 0;

    PlayfabLevelData() = default;
    PlayfabLevelData(std::int32_t level, std::int32_t reward, std::int32_t xp) : Level(level), Reward(reward), XP(xp) {}

    bool operator==(const PlayfabLevelData&) const = default;
};
