#pragma once

#include <vector>

#include "backend/config/PlayerCountryTier.h"
#include "backend/config/PlayfabLevelData.h"

/// The level tables of the three tiers.
struct PlayfabTierLevels {
    std::vector<PlayfabLevelData> tier1Level;
    std::vector<PlayfabLevelData> tier2Level;
    std::vector<PlayfabLevelData> tier3Level;

    /// The table of `tier`; Tier3, None and any other value get the tier-3 table.
    const std::vector<PlayfabLevelData>& GetBlockersByTier(PlayerCountryTier tier) const;

    bool operator==(const PlayfabTierLevels&) const = default;
};
