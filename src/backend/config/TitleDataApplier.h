#pragma once

#include <functional>
#include <optional>
#include <string>

#include "backend/config/TitleData.h"

struct RemoteConfig;

/// The key whose value the reader refused, and the reader's message.
struct TitleDataRejection {
    std::string key;
    std::string message;
};

/// What applying one title-data reply did.
struct TitleDataOutcome {
    bool hadData = false;                         ///< false: the reply carried no map and nothing changed
    std::optional<TitleDataRejection> rejection;  ///< set when the processing stopped at a key
    bool versionChecked = false;                  ///< every key was applied and the version check ran
};

namespace TitleDataApplier {

/// Applies a title-data reply to `config`: "GameSettings", "Tiers" (which recomputes the tier from
/// `config.playerCountryCode`), "TierLevels", "TierAchievements", "GameVersionChecker" and "SurpriseStages" in
/// that order, each only when present; then calls `checkVersion` and logs the arrival. A rejected value stops
/// the processing there: the keys before it stay applied, no version check follows, and a warning names the
/// key. `data` is null for a reply without a map, which changes nothing.
TitleDataOutcome Apply(RemoteConfig& config, const TitleData* data, const std::function<void()>& checkVersion);

/// The keys alone, in the same order and with the same stop at a rejected value, without the version check
/// and the log line: for building the shipped defaults.
std::optional<TitleDataRejection> ApplyKeys(RemoteConfig& config, const TitleData& data);

}  // namespace TitleDataApplier
