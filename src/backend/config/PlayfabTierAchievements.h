#pragma once

#include <vector>

#include "backend/config/PlayerCountryTier.h"
#include "backend/config/PlayfabAchievementsData.h"

/// The achievement tables of the three tiers.
struct PlayfabTierAchievements {
    std::vector<PlayfabAchievementsData> tier1Achievements;
    std::vector<PlayfabAchievementsData> tier2Achievements;
    std::vector<PlayfabAchievementsData> tier3Achievements;

    /// The table of `tier`; Tier3, None and any other value get the tier-3 table.
    const std::vector<PlayfabAchievementsData>& GetAchievementByTier(PlayerCountryTier tier) const;

    bool operator==(const PlayfabTierAchievements&) const = default;
};
