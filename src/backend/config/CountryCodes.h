#pragma once

#include <string_view>

#include "backend/config/PlayerCountryTier.h"

struct PlayfabTiers;

namespace CountryCodes {

/// The first tier (1, then 2, then 3) whose list holds `countryCode` exactly, letter case included; None when
/// no list holds it.
PlayerCountryTier GetPlayerTier(const PlayfabTiers& tiers, std::string_view countryCode);

}  // namespace CountryCodes
