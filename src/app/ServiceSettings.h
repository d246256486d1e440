#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/BackendSettings.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/analyticssdk/AnalyticsSettings.h"
#include "platform/core/Result.h"
#include "platform/device/ApplicationId.h"
#include "scenes/DocumentLinks.h"

/// How the game sets up its ad SDK: the "adverts" section of the settings file.
struct AdvertSettings {
    std::string sdkKey;  ///< secret: never logged
    std::string userId;
    std::string rewardedAdUnitId = "lanternbay-rewarded";
    LocalAdNetworkSettings localNetwork;  ///< its "local" member: how the embedded network fills and pays
};

/// Where the game sends the player: the "store" section of the settings file.
struct StoreSettings {
    std::string applicationId{ApplicationId::kDefault};  ///< the store listing's address is built from it
    DocumentLinks documents{"https://lanternbay.example/terms", "https://lanternbay.example/privacy"};
};

/// The outside services of a run: the compiled-in defaults, then the "adverts", "analytics" and "store" sections
/// of a settings file, then the environment, so that keys need not be written into a file.
struct ServiceSettings {
    AdvertSettings adverts;
    AnalyticsSettings analytics;
    BackendSettings backend;
    StoreSettings store;

    /// Overlays the sections of `file` (a JSON object; a missing section changes nothing). Fails on a file that
    /// cannot be read, malformed JSON, a member of the wrong type or a value out of range, naming it.
    Status ReadFile(const std::filesystem::path& file);
    /// The same for settings text from `source` (named in messages).
    Status ReadText(std::string_view text, std::string_view source);
    /// LANTERNBAY_ADS_SDK_KEY, and the analytics endpoint and key (AnalyticsSettings::ApplyEnvironment).
    void ApplyEnvironment();

private:
    Status Read(const nlohmann::json& root, std::string_view source);
};
