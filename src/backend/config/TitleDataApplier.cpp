/*
 * Carries a title-data reply over into a RemoteConfig, one known key at a time. Apply hands the
 * map to ApplyKeys, which walks kSteps and calls the function paired with each key it finds. A
 * step that parses does so into a local value and assigns it after success, so a refused value
 * leaves its own fields as they were. Keys outside kSteps are ignored.
 */
#include "backend/config/TitleDataApplier.h"

#include <string_view>

#include "backend/config/CountryCodes.h"
#include "backend/config/RemoteConfig.h"
#include "backend/config/TitleDataReader.h"
#include "platform/core/Log.h"

namespace TitleDataApplier {
namespace {

Status ApplyGameSettings(RemoteConfig& config, const std::string& text) {
    Result<std::vector<PlayfabGameSettings>> settings = TitleDataReader::ReadGameSettings(text);
    if (!settings) return settings.error();
    // The reader accepts "[]", and front() on an empty vector is undefined. Elements after the
    // first are read, and can fail the value, but are not applied.
    if (settings->empty()) return Fail(TitleDataReader::WrongType, "expected at least one element, got none");
    // Copied into the record the game already holds, so whoever keeps a reference to it sees the new values.
    config.playfabGameSettings = settings->front();
    return {};
}

Status ApplyTiers(RemoteConfig& config, const std::string& text) {
    Result<PlayfabTiers> tiers = TitleDataReader::ReadTiers(text);
    if (!tiers) return tiers.error();
    config.playfabTiers = std::move(*tiers);
    // Needs the new lists in place first, and playerCountryCode set before the reply is applied.
    config.playerTier = CountryCodes::GetPlayerTier(config.playfabTiers, config.playerCountryCode);
    return {};
}

Status ApplyTierLevels(RemoteConfig& config, const std::string& text) {
    Result<PlayfabTierLevels> levels = TitleDataReader::ReadTierLevels(text);
    if (!levels) return levels.error();
    config.playfabLevelData = std::move(*levels);
    // A copy, so it must be picked again after the tables are replaced.
    config.currentLevelData = config.playfabLevelData.GetBlockersByTier(config.playerTier);
    return {};
}

Status ApplyTierAchievements(RemoteConfig& config, const std::string& text) {
    Result<PlayfabTierAchievements> achievements = TitleDataReader::ReadTierAchievements(text);
    if (!achievements) return achievements.error();
    config.playfabAchievements = std::move(*achievements);
    config.currentAchievements = config.playfabAchievements.GetAchievementByTier(config.playerTier);
    return {};
}

Status ApplyGameVersion(RemoteConfig& config, const std::string& text) {
    // Taken as plain text, not parsed as JSON, so this step cannot fail.
    config.titleGameVersion = text;
    return {};
}

Status ApplySurpriseStages(RemoteConfig& config, const std::string& text) {
    Result<std::vector<PlayfabSurpriseStages>> stages = TitleDataReader::ReadSurpriseStages(text);
    if (!stages) return stages.error();
    config.surpriseStages = std::move(*stages);
    return {};
}

struct KeyStep {
    std::string_view key;
    Status (*apply)(RemoteConfig& config, const std::string& text);
};

// The tier comes before the tables, so that they are picked with the tier of this same reply.
constexpr KeyStep kSteps[] = {
    {"GameSettings", ApplyGameSettings},      {"Tiers", ApplyTiers},
    {"TierLevels", ApplyTierLevels},          {"TierAchievements", ApplyTierAchievements},
    {"GameVersionChecker", ApplyGameVersion}, {"SurpriseStages", ApplySurpriseStages},
};

}  // namespace

std::optional<TitleDataRejection> ApplyKeys(RemoteConfig& config, const TitleData& data) {
    for (const KeyStep& step : kSteps) {
        // A key that is absent leaves its fields untouched, so a partial reply keeps earlier
        // values or defaults.
        const auto found = data.find(std::string(step.key));
        if (found == data.end()) continue;
        if (const Status applied = step.apply(config, found->second); !applied) {
            return TitleDataRejection{std::string(step.key), applied.error().message};
        }
    }
    return std::nullopt;
}

TitleDataOutcome Apply(RemoteConfig& config, const TitleData* data, const std::function<void()>& checkVersion) {
    TitleDataOutcome outcome;
    if (data == nullptr) return outcome;
    outcome.hadData = true;
    outcome.rejection = ApplyKeys(config, *data);
    if (outcome.rejection) {
        Log::Warn("(Playfab) Title data \"{}\" rejected: {}", outcome.rejection->key, outcome.rejection->message);
        return outcome;
    }
    // Called after ApplyKeys, so a check that reads the config sees this reply's titleGameVersion.
    if (checkVersion) checkVersion();
    outcome.versionChecked = true;
    Log::Info("<color=$FFFFFF>(Playfab) Title Data Received!</color>");
    return outcome;
}

}  // namespace TitleDataApplier
