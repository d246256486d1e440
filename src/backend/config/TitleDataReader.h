#pragma once

#include <string_view>
#include <vector>

#include "backend/config/PlayfabGameSettings.h"
#include "backend/config/PlayfabSurpriseStages.h"
#include "backend/config/PlayfabTierAchievements.h"
#include "backend/config/PlayfabTierLevels.h"
#include "backend/config/PlayfabTiers.h"
#include "backend/config/TitleData.h"
#include "platform/core/Result.h"

/// Reads title-data JSON into the configuration records. Object members map to record fields by name without
/// regard to letter case (the last of several matching members wins); members that match no field are ignored;
/// an absent or null member leaves a text or list field empty, an absent number 0. Anything else that does not
/// fit (invalid JSON, a value of the wrong JSON type, a fraction, a number outside the member's range) fails the
/// whole value with a message that names the member, for example "tier1Level[3].XP: expected a whole number, got
/// string" or "tier1Level[0].Reward: expected a whole number from 0 to 1000000, got -1000".
namespace TitleDataReader {

enum ErrorCode { InvalidJson = 1, WrongType = 2, OutOfRange = 3 };

/// A JSON object of key to text, as the service returns title data.
Result<TitleData> ReadTitleData(std::string_view json);

Result<std::vector<PlayfabGameSettings>> ReadGameSettings(std::string_view json);
Result<PlayfabTiers> ReadTiers(std::string_view json);
Result<PlayfabTierLevels> ReadTierLevels(std::string_view json);
Result<PlayfabTierAchievements> ReadTierAchievements(std::string_view json);
Result<std::vector<PlayfabSurpriseStages>> ReadSurpriseStages(std::string_view json);

}  // namespace TitleDataReader
