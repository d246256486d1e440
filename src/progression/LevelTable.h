#pragma once

#include <cstdint>
#include <vector>

#include "backend/config/PlayfabLevelData.h"

/// Lookups in a level table, whose rows keep the order the title data gave them.
namespace LevelTable {

/// The table the player plays by: the backend manager's table for the player's tier (empty without one).
const std::vector<PlayfabLevelData>& Current();
/// The first row whose Level is `level`, or null.
const PlayfabLevelData* Find(const std::vector<PlayfabLevelData>& table, std::int32_t level);
/// The first row holding the highest Level, the maximum level; null for an empty table.
const PlayfabLevelData* Top(const std::vector<PlayfabLevelData>& table);

}  // namespace LevelTable
