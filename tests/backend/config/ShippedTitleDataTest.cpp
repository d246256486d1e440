/*
 * Pushes config/title-data.json through TitleDataReader and TitleDataApplier and checks the
 * RemoteConfig that results. ShippedFileText loads the file, ShippedData parses it and AppliedFor
 * applies it to the defaults for one country; the tests on countries and tables start from that
 * last result. The parameterised suite checks which tier a country gets, the fixture suite checks
 * the balance of the tables, and the closing tests hold the compiled-in defaults to the file. The
 * file is looked up at run time under LB_SOURCE_DIR or else the working directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "backend/config/DefaultRemoteConfig.h"
#include "backend/config/RemoteConfig.h"
#include "backend/config/ShippedTitleData.h"
#include "backend/config/TitleDataApplier.h"
#include "backend/config/TitleDataReader.h"

namespace {

constexpr std::int32_t kCollectibleVehicles = 41;

// A file that cannot be opened raises no error here: streaming its buffer adds no characters, so
// the result is an empty string and the failure shows up in the callers.
std::string ShippedFileText() {
    const char* root = std::getenv("LB_SOURCE_DIR");
    const std::filesystem::path path = std::filesystem::path(root ? root : ".") / "config" / "title-data.json";
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TitleData ShippedData() {
    Result<TitleData> data = TitleDataReader::ReadTitleData(ShippedFileText());
    // The message is streamed only when the expectation fails, so error() is not called on a good
    // result. ASSERT would need a function returning void, so the next line has to cope with a
    // failed read.
    EXPECT_TRUE(data.ok()) << data.error().message;
    return data.ok() ? *data : TitleData{};
}

// The country is set before Apply because the tier and the current tables are chosen while the
// data is applied.
RemoteConfig AppliedFor(const std::string& country) {
    RemoteConfig config = DefaultRemoteConfig();
    config.playerCountryCode = country;
    const TitleData data = ShippedData();
    // The braces pass an empty version callback. The outcome must still report the version as
    // checked.
    const TitleDataOutcome outcome = TitleDataApplier::Apply(config, &data, {});
    EXPECT_FALSE(outcome.rejection) << outcome.rejection->key << ": " << outcome.rejection->message;
    EXPECT_TRUE(outcome.versionChecked);
    return config;
}

struct CountryCase {
    const char* name;
    const char* country;
    PlayerCountryTier tier;
};

class ShippedTitleDataForCountry : public testing::TestWithParam<CountryCase> {};

TEST_P(ShippedTitleDataForCountry, AppliesCleanlyWithTheTablesOfTheTier) {
    const RemoteConfig config = AppliedFor(GetParam().country);
    EXPECT_EQ(config.playerTier, GetParam().tier);
    EXPECT_EQ(config.currentLevelData, config.playfabLevelData.GetBlockersByTier(GetParam().tier));
    EXPECT_EQ(config.currentAchievements, config.playfabAchievements.GetAchievementByTier(GetParam().tier));
    // LB_PROJECT_VERSION comes from the build, so the project version and the version in the file
    // have to change together.
    EXPECT_EQ(config.titleGameVersion, LB_PROJECT_VERSION);
    EXPECT_FALSE(config.surpriseStages.empty());
}

INSTANTIATE_TEST_SUITE_P(Tiers, ShippedTitleDataForCountry,
                         testing::Values(CountryCase{"Germany", "DE", PlayerCountryTier::Tier1},
                                         CountryCase{"Poland", "PL", PlayerCountryTier::Tier2},
                                         CountryCase{"India", "IN", PlayerCountryTier::Tier3},
                                         CountryCase{"NoCountry", "", PlayerCountryTier::None}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShippedTitleData : public testing::Test {
protected:
    // Declared first because the pointer arrays below are initialised from it, and members are
    // initialised in declaration order. GoogleTest builds a new fixture for each test, so the file
    // is read and applied afresh every time.
    const RemoteConfig config = AppliedFor("");
    const std::vector<PlayfabLevelData>* levels[3] = {
        &config.playfabLevelData.tier1Level, &config.playfabLevelData.tier2Level, &config.playfabLevelData.tier3Level};
    const std::vector<PlayfabAchievementsData>* achievements[3] = {&config.playfabAchievements.tier1Achievements,
                                                                   &config.playfabAchievements.tier2Achievements,
                                                                   &config.playfabAchievements.tier3Achievements};
};

// XP holds running totals, so the effort of a level is the difference between neighbouring rows.
// Totals of 40, 90 and 150 give steps of 50 and 60 and pass; with 40, 90 and 130 the second step,
// 40, falls below 50 and fails. Equal steps are allowed.
TEST_F(ShippedTitleData, LevelTablesRiseSmoothlyOverAtLeastAHundredLevels) {
    for (int tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier + 1);
        const std::vector<PlayfabLevelData>& table = *levels[tier];
        // Stops here on a short table, because the code after the loop reads the first row and the
        // last two.
        ASSERT_GE(table.size(), 100u);
        std::int32_t previousStep = 0;
        for (std::size_t row = 0; row < table.size(); ++row) {
            EXPECT_EQ(table[row].Level, static_cast<std::int32_t>(row) + 1);
            EXPECT_GT(table[row].Reward, 0);
            if (row == 0) continue;
            const std::int32_t step = table[row].XP - table[row - 1].XP;
            EXPECT_GE(step, previousStep) << "level " << table[row].Level;
            EXPECT_GE(table[row].Reward, table[row - 1].Reward) << "level " << table[row].Level;
            previousStep = step;
        }
        // A new player's trough pays about 0.2 points a second: the first level takes a minute or few; later
        // ones many times longer.
        const double firstLevelMinutes = table[0].XP / 0.2 / 60.0;
        // Dividing by 0.2 and then by 60 is dividing by 12, so these bounds admit a first total of
        // roughly 12 to 60 XP.
        EXPECT_GE(firstLevelMinutes, 1.0);
        EXPECT_LE(firstLevelMinutes, 5.0);
        const std::int32_t firstStep = table[0].XP;
        const std::int32_t lastStep = table.back().XP - table[table.size() - 2].XP;
        // The first row's total doubles as the first step, since it counts from zero. If it is 40,
        // the last step must be at least 200.
        EXPECT_GE(lastStep, 5 * firstStep);
        EXPECT_GT(table.back().Reward, 5 * table[0].Reward);
    }
}

TEST_F(ShippedTitleData, Tier1IsTheMostGenerous) {
    for (int tier = 1; tier < 3; ++tier) {
        SCOPED_TRACE(tier + 1);
        const std::vector<PlayfabLevelData>& richer = *levels[tier - 1];
        const std::vector<PlayfabLevelData>& poorer = *levels[tier];
        ASSERT_EQ(richer.size(), poorer.size());
        for (std::size_t row = 0; row < richer.size(); ++row) {
            EXPECT_LT(richer[row].XP, poorer[row].XP) << "level " << richer[row].Level;
            EXPECT_GT(richer[row].Reward, poorer[row].Reward) << "level " << richer[row].Level;
        }
        for (std::size_t row = 0; row < achievements[tier]->size(); ++row) {
            const PlayfabAchievementsData& easier = (*achievements[tier - 1])[row];
            const PlayfabAchievementsData& harder = (*achievements[tier])[row];
            EXPECT_LE(easier.trophyNeed, harder.trophyNeed);
            EXPECT_LE(easier.levelNeed, harder.levelNeed);
            EXPECT_LE(easier.coinNeed, harder.coinNeed);
        }
    }
}

TEST_F(ShippedTitleData, AchievementTablesHoldTwelveReachableRisingRows) {
    for (int tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier + 1);
        const std::vector<PlayfabAchievementsData>& table = *achievements[tier];
        ASSERT_EQ(table.size(), 12u);
        for (std::size_t row = 0; row < table.size(); ++row) {
            EXPECT_EQ(table[row].Achievement, static_cast<std::int32_t>(row) + 1);
            EXPECT_LE(table[row].trophyNeed, kCollectibleVehicles);
            EXPECT_LE(table[row].levelNeed, levels[tier]->back().Level);
            if (row == 0) continue;
            EXPECT_GT(table[row].levelNeed, table[row - 1].levelNeed);
            EXPECT_GT(table[row].coinNeed, table[row - 1].coinNeed);
            EXPECT_GT(table[row].trophyNeed, table[row - 1].trophyNeed);
        }
    }
}

TEST_F(ShippedTitleData, SettingsAndGiftsAreUsable) {
    const PlayfabGameSettings& settings = config.playfabGameSettings;
    EXPECT_GT(settings.maxVehicleAllowed, 0);
    EXPECT_GT(settings.vehicleMinTimeSpawn, 0);
    EXPECT_LE(settings.vehicleMinTimeSpawn, settings.vehicleMaxTimeSpawn);
    EXPECT_GT(settings.coinRewardFrequency, 0);
    // Upper bounds are excluded when the amount is drawn.
    EXPECT_GT(settings.coinRewardMin, 0);
    // With the maximum excluded, bounds of 20 and 21 can only draw 20, and equal bounds would
    // leave nothing to draw.
    EXPECT_GT(settings.coinRewardMax, settings.coinRewardMin);
    EXPECT_GT(settings.needyCoinRewardMin, 0);
    EXPECT_GT(settings.needyCoinRewardMax, settings.needyCoinRewardMin);

    ASSERT_FALSE(config.surpriseStages.empty());
    for (std::size_t stage = 0; stage < config.surpriseStages.size(); ++stage) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the scheme.
        EXPECT_EQ(config.surpriseStages[stage].url.rfind("https://", 0), 0u);
        if (stage == 0) continue;
        EXPECT_GT(config.surpriseStages[stage].level, config.surpriseStages[stage - 1].level);
    }
}

TEST_F(ShippedTitleData, CountryListsHoldUpperCaseCodesInOneTierEach) {
    const std::map<std::string, std::string>* lists[3] = {&config.playfabTiers.Tier1, &config.playfabTiers.Tier2,
                                                          &config.playfabTiers.Tier3};
    std::map<std::string, int> tierOf;
    for (int tier = 0; tier < 3; ++tier) {
        EXPECT_FALSE(lists[tier]->empty());
        for (const auto& [code, name] : *lists[tier]) {
            // The cast matters because isupper has undefined behaviour for negative char values,
            // which non-ASCII bytes can be.
            EXPECT_TRUE(code.size() == 2 && std::isupper(static_cast<unsigned char>(code[0])) &&
                        std::isupper(static_cast<unsigned char>(code[1])))
                << code;
            // emplace reports false when the code is already present. One std::map cannot repeat a
            // key, so a repeat here means that a second tier lists the same code.
            EXPECT_TRUE(tierOf.emplace(code, tier + 1).second) << code << " is listed twice";
        }
    }
}

TEST(ShippedDefaults, AreTheShippedTablesOfAPlayerWithoutCountry) {
    const RemoteConfig defaults = DefaultRemoteConfig();
    const RemoteConfig shipped = AppliedFor("");
    EXPECT_EQ(defaults.playerTier, PlayerCountryTier::None);
    // The defaults carry no country lists while the shipped data does, so the configs are compared
    // part by part and not as a whole.
    EXPECT_EQ(defaults.playfabTiers, PlayfabTiers{});
    EXPECT_EQ(defaults.currentLevelData, shipped.playfabLevelData.tier3Level);
    EXPECT_EQ(defaults.currentAchievements, shipped.playfabAchievements.tier3Achievements);
    EXPECT_EQ(defaults.playfabGameSettings, shipped.playfabGameSettings);
    EXPECT_EQ(defaults.surpriseStages, shipped.surpriseStages);
    EXPECT_EQ(defaults.titleGameVersion, LB_PROJECT_VERSION);
}

TEST(ShippedDefaults, CompiledInCopyMatchesTheFile) {
    EXPECT_EQ(ShippedTitleDataText(), ShippedFileText()) << "reconfigure the build after editing the file";
}

}  // namespace
