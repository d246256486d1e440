/*
 * Picks a level table by reference; ApplyTierLevels copies it.
 */
#include "backend/config/PlayfabTierLevels.h"

const std::vector<PlayfabLevelData>& PlayfabTierLevels::GetBlockersByTier(const PlayerCountryTier tier) const {
    return SelectByTier(tier, tier1Level, tier2Level, tier3Level);
}
