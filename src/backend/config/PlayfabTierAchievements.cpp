#include "backend/config/PlayfabTierAchievements.h"

const std::vector<PlayfabAchievementsData>& PlayfabTierAchievements::GetAchievementByTier(
    const PlayerCountryTier tier) const {
    switch (tier) {
        case PlayerCountryTier::Tier1: return tier1Achievements;
        case PlayerCountryTier::Tier2: return tier2Achievements;
        default: return tier3Achievements;
    }
}
