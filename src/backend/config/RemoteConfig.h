#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/config/PlayerCountryTier.h"
#include "backend/config/PlayfabAchievementsData.h"
#include "backend/config/PlayfabGameSettings.h"
#include "backend/config/PlayfabLevelData.h"
#include "backend/config/PlayfabSurpriseStages.h"
#include "backend/config/PlayfabTierAchievements.h"
#include "backend/config/PlayfabTierLevels.h"
#include "backend/config/PlayfabTiers.h"

/// The configuration fields of the backend manager, which derives from this record so that its readers see
/// them as its own: the start-up defaults (DefaultRemoteConfig) until a title-data reply replaces them key by
/// key (TitleDataApplier::Apply).
struct RemoteConfig {
    std::string playerCountryCode;  ///< two-letter upper-case code from the login; empty until it arrives
    PlayerCountryTier playerTier = PlayerCountryTier::None;
    std::vector<PlayfabLevelData> currentLevelData;  ///< the level table of `playerTier`
    PlayfabTierLevels playfabLevelData;
    std::vector<PlayfabAchievementsData> currentAchievements;  ///< the achievement table of `playerTier`
    PlayfabTierAchievements playfabAchievements;
    PlayfabTiers playfabTiers;                          ///< never part of the defaults: only title data lists countries
    std::vector<PlayfabSurpriseStages> surpriseStages;  ///< in the order given
    PlayfabGameSettings playfabGameSettings;            ///< updated in place, so references to it see new values
    std::optional<std::string> titleGameVersion;        ///< absent differs from every installed version

    bool operator==(const RemoteConfig&) const = default;
};
