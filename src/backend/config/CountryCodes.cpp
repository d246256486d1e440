/*
 * Finds which tier's country list holds a code, for ApplyTiers.
 */
#include "backend/config/CountryCodes.h"

#include "backend/config/PlayfabTiers.h"

namespace CountryCodes {

PlayerCountryTier GetPlayerTier(const PlayfabTiers& tiers, const std::string_view countryCode) {
    // The maps use the default std::string ordering, so contains() needs a std::string rather than
    // a view.
    const std::string code(countryCode);
    if (tiers.Tier1.contains(code)) return PlayerCountryTier::Tier1;
    if (tiers.Tier2.contains(code)) return PlayerCountryTier::Tier2;
    if (tiers.Tier3.contains(code)) return PlayerCountryTier::Tier3;
    return PlayerCountryTier::None;
}

}  // namespace CountryCodes
