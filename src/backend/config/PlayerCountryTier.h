#pragma once

#include <cstdint>

/// The player's country tier: picks the level and achievement tables. None until title data sets it.
enum class PlayerCountryTier : std::int32_t { None = 0, Tier1 = 1, Tier2 = 2, Tier3 = 3 };
