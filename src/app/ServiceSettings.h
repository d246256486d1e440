#pragma once

#include <filesystem>
#include <string>

#include "app/BackendSettings.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/analyticssdk/AnalyticsSettings.h"
#include "platform/core/Result.h"

/// How the game sets up its ad SDK: the "adverts" section of the settings file.
struct AdvertSettings {
    std::string sdkKey;  ///< secret: never logged
    std::string userId;
    std::string rewardedAdUnitId = "lanternbay-rewarded";
    LocalAdNetworkSettings localNetwork;  ///< its "local" member: how the embedded network fills and pays
};

/// The advert and analytics set-up of a run: the compiled-in defaults, then the "adverts" and "analytics"
/// sections of a settings file, then the environment, so that keys need not be written into a file.
struct ServiceSettings {
    AdvertSettings adverts;
    AnalyticsSettings analytics;
    BackendSettings backend;

    /// Overlays the sections of `file` (a JSON object; a missing section changes nothing). Fails on a file that
    /// cannot be read, malformed JSON, a member of the wrong type or a value out of range, naming it.
    Status ReadFile(const std::filesystem::path& file);
    /// LANTERNBAY_ADS_SDK_KEY, and the analytics endpoint and key (AnalyticsSettings::ApplyEnvironment).
    void ApplyEnvironment();
};
