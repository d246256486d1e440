// Applies fuzzed title data to the game's start-up defaults and checks what the game would be left with.
//
// Input: either a service reply (a JSON object of key to text, starting with '{'), or a country code line
// followed by the six key values separated by 0x1E, in the order the game applies them; an empty value
// means the key is absent.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/config/DefaultRemoteConfig.h"
#include "backend/config/RemoteConfig.h"
#include "backend/config/TitleDataApplier.h"
#include "backend/config/TitleDataReader.h"
#include "platform/core/Log.h"

namespace {

// The position in this array is the number that Untouched switches on and that Check compares with
// stoppedAt, and the fuzz entry point assigns its six values in this order too. Reordering the
// array alone would make the checks look at the wrong fields.
constexpr std::string_view kKeys[] = {"GameSettings",       "Tiers",         "TierLevels", "TierAchievements",
                                      "GameVersionChecker", "SurpriseStages"};

// Uses abort rather than assert, so a broken rule still stops the run in a build that defines
// NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

// An unknown key gives -1, which Check treats as a failure: a rejection must name one of the six
// keys.
int KeyIndex(std::string_view key) {
    for (int index = 0; index < 6; ++index) {
        if (kKeys[index] == key) return index;
    }
    return -1;
}

// Whether the fields that key `index` feeds still hold their values from `before`.
bool Untouched(int index, const RemoteConfig& before, const RemoteConfig& after) {
    // A key can feed two fields, the parsed table and the value picked from it, and both must be
    // unchanged. The default branch serves index 5.
    switch (index) {
        case 0:
            return after.playfabGameSettings == before.playfabGameSettings;
        case 1:
            return after.playfabTiers == before.playfabTiers && after.playerTier == before.playerTier;
        case 2:
            return after.playfabLevelData == before.playfabLevelData &&
                   after.currentLevelData == before.currentLevelData;
        case 3:
            return after.playfabAchievements == before.playfabAchievements &&
                   after.currentAchievements == before.currentAchievements;
        case 4:
            return after.titleGameVersion == before.titleGameVersion;
        default:
            return after.surpriseStages == before.surpriseStages;
    }
}

void Check(const std::string& country, const TitleData& data) {
    static const RemoteConfig defaults = DefaultRemoteConfig();
    RemoteConfig before = defaults;
    // The country goes into `before`, ahead of the copy, so that whatever differs afterwards was
    // changed by Apply.
    before.playerCountryCode = country;
    RemoteConfig config = before;
    int versionChecks = 0;
    const TitleDataOutcome outcome = TitleDataApplier::Apply(config, &data, [&] { ++versionChecks; });

    const auto tier = static_cast<std::int32_t>(config.playerTier);
    Require(tier >= 0 && tier <= 3);
    Require(outcome.hadData);
    Require(outcome.versionChecked == !outcome.rejection);
    Require(versionChecks == (outcome.versionChecked ? 1 : 0));

    // Six stands for no rejection. A rejection of TierLevels gives 2: keys 0 and 1 may have
    // changed their fields, while 2 to 5 must not have.
    const int stoppedAt = outcome.rejection ? KeyIndex(outcome.rejection->key) : 6;
    Require(stoppedAt >= 0);
    if (outcome.rejection) Require(data.contains(outcome.rejection->key) && !outcome.rejection->message.empty());
    for (int index = 0; index < 6; ++index) {
        const bool applied = index < stoppedAt && data.contains(std::string(kKeys[index]));
        if (!applied) Require(Untouched(index, before, config));
    }
    // Above 2 means TierLevels itself was accepted, so the current levels must be those of the
    // tier the player ends up with.
    if (stoppedAt > 2 && data.contains("TierLevels")) {
        Require(config.currentLevelData == config.playfabLevelData.GetBlockersByTier(config.playerTier));
    }
    if (stoppedAt > 3 && data.contains("TierAchievements")) {
        Require(config.currentAchievements == config.playfabAchievements.GetAchievementByTier(config.playerTier));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const bool quiet = [] {
        Log::SetConsoleLevel(Log::Level::Error);
        return true;
    }();
    (void)quiet;

    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    if (input.starts_with('{')) {
        const Result<TitleData> data = TitleDataReader::ReadTitleData(input);
        // Text that the reader refuses is a normal outcome, so nothing is checked for it.
        if (data) Check("DE", *data);
        return 0;
    }

    const std::size_t lineEnd = input.find('\n');
    // Without a line break the whole input becomes the country and no key is present.
    const std::string country(input.substr(0, lineEnd));
    std::string_view rest = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    TitleData data;
    for (const std::string_view key : kKeys) {
        const std::size_t end = rest.find('\x1e');
        const std::string_view value = rest.substr(0, end);
        if (!value.empty()) data.emplace(key, value);
        // After the last separator the rest is empty, so the remaining keys are absent. The values
        // A, nothing and B set GameSettings and TierLevels and leave out Tiers. Text after a sixth
        // separator is ignored.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    Check(country, data);
    return 0;
}
