#pragma once

#include <cstdint>

/// The player's country tier: picks the level and achievement tables. None until title data sets it.
enum class PlayerCountryTier : std::int32_t { None = 0, Tier1 = 1, Tier2 = 2, Tier3 = 3 };

/// The one of three per-tier values that `tier` selects: a player in no tier (None, or any other value) plays
/// with the tier-3 value.
template <class Value>
const Value& SelectByTier(const PlayerCountryTier tier, const Value& tier1, const Value& tier2, const Value& tier3) {
    switch (tier) {
        case PlayerCountryTier::Tier1:
            return tier1;
        case PlayerCountryTier::Tier2:
            return tier2;
        default:
            return tier3;
    }
}
