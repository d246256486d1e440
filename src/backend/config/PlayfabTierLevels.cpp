#include "backend/config/PlayfabTierLevels.h"

const std::vector<PlayfabLevelData>& PlayfabTierLevels::GetBlockersByTier(const PlayerCountryTier tier) const {
    switch (tier) {
        case PlayerCountryTier::Tier1: return tier1Level;
        case PlayerCountryTier::Tier2: return tier2Level;
        default: return tier3Level;
    }
}
