/*
 * Picks an achievement table by reference; ApplyTierAchievements copies it into
 * currentAchievements.
 */
#include "backend/config/PlayfabTierAchievements.h"

const std::vector<PlayfabAchievementsData>& PlayfabTierAchievements::GetAchievementByTier(
    const PlayerCountryTier tier) const {
    return SelectByTier(tier, tier1Achievements, tier2Achievements, tier3Achievements);
}
