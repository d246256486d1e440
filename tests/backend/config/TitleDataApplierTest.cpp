/*
 * Feeds hand-written replies to TitleDataApplier::Apply and checks which parts of a RemoteConfig
 * change, what is logged and when the version callback runs. The fixture collects log lines and
 * callback runs in one list, so their order can be checked too. The scene's config and the tier
 * tables carry distinct numbers, which lets the parameterised suite tell where a value came from.
 * Together its cases show the order in which keys take effect: GameSettings, Tiers, TierLevels,
 * TierAchievements, GameVersionChecker, SurpriseStages. A rejected key leaves earlier changes in
 * place and stops the later ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/config/RemoteConfig.h"
#include "backend/config/TitleDataApplier.h"
#include "platform/core/Log.h"

namespace {

// Compared as a whole line, markup included, so the logged text and this constant have to change
// together.
constexpr const char* kArrivalLine = "<color=$FFFFFF>(Playfab) Title Data Received!</color>";

// Tables whose rows tell which tier they came from: tier N has XP N*100 and achievement N; the scene's are 9.
constexpr const char* kTierLevels =
    R"({"tier1Level":[{"Level":1,"Reward":10,"XP":100}],"tier2Level":[{"Level":1,"Reward":20,"XP":200}],)"
    R"("tier3Level":[{"Level":1,"Reward":30,"XP":300}]})";
constexpr const char* kTierAchievements =
    R"({"tier1Achievements":[{"Achievement":1}],"tier2Achievements":[{"Achievement":2}],)"
    R"("tier3Achievements":[{"Achievement":3}]})";
constexpr const char* kSettings = R"([{"maxVehicleAllowed":5,"vehicleMinTimeSpawn":30,"vehicleMaxTimeSpawn":60}])";
constexpr const char* kStages = R"([{"level":5,"url":"https://a.example/"}])";

// The 9s, the 900 XP and the text "scene" mark values that Apply left alone. The level row reads
// Level, Reward, XP.
RemoteConfig SceneConfig() {
    RemoteConfig config;
    config.currentLevelData = {{1, 90, 900}};
    config.currentAchievements = {{9, 0, 0, 0}};
    config.surpriseStages = {{9, "scene"}};
    config.playfabGameSettings.maxVehicleAllowed = 9;
    config.titleGameVersion = "scene";
    return config;
}

class TitleDataApplierTest : public testing::Test {
protected:
    void SetUp() override {
        // The sink captures this fixture and must not outlive it, so TearDown puts the former sink
        // back. The line arrives as a view and is copied into a string, because a view does not
        // keep its text alive.
        previousSink = Log::SetCaptureSink([this](Log::Level, std::string_view line) { events.emplace_back(line); });
    }
    void TearDown() override { Log::SetCaptureSink(std::move(previousSink)); }

    TitleDataOutcome Apply(const TitleData& data) {
        // The callback leaves a marker among the log lines, which is how a test can see that the
        // check ran before the arrival line.
        return TitleDataApplier::Apply(config, &data, [this] { events.emplace_back("CheckVersion"); });
    }

    RemoteConfig config = SceneConfig();
    std::vector<std::string> events;
    Log::Sink previousSink;
};

TEST_F(TitleDataApplierTest, ReplyWithoutMapChangesNothingChecksNothingLogsNothing) {
    // A null pointer stands for a reply without a map. Unlike a map that merely holds no known
    // key, it does not even run the version callback.
    const TitleDataOutcome outcome = TitleDataApplier::Apply(config, nullptr, [this] { events.emplace_back("x"); });
    EXPECT_FALSE(outcome.hadData);
    EXPECT_FALSE(outcome.versionChecked);
    EXPECT_EQ(config, SceneConfig());
    EXPECT_TRUE(events.empty());
}

TEST_F(TitleDataApplierTest, ChecksTheVersionThenLogsTheArrival) {
    // The value is not valid JSON, yet there is no rejection, because text under an unknown key is
    // not parsed.
    const TitleDataOutcome outcome = Apply({{"Unrelated", "not json {"}});
    EXPECT_TRUE(outcome.versionChecked);
    EXPECT_FALSE(outcome.rejection);
    EXPECT_EQ(events, (std::vector<std::string>{"CheckVersion", kArrivalLine}));
    EXPECT_EQ(config, SceneConfig());
}

TEST_F(TitleDataApplierTest, CopiesOnlyTheFirstGameSettingsElementAndZeroesItsMissingMembers) {
    const PlayfabGameSettings* held = &config.playfabGameSettings;
    // Set beforehand so that the 0 expected below proves an overwrite: a member absent from the
    // first element is zeroed, not kept at 40. The 99 in the second element would show up if that
    // element were used.
    config.playfabGameSettings.needyCoinRewardMax = 40;
    const TitleDataOutcome outcome =
        Apply({{"GameSettings",
                R"([{"maxVehicleAllowed":5,"vehicleMinTimeSpawn":30,"vehicleMaxTimeSpawn":60,
        "coinRewardFrequency":300,"coinRewardMin":20,"coinRewardMax":61,"needyCoinRewardMin":10},
        {"maxVehicleAllowed":8,"needyCoinRewardMax":99}])"}});
    ASSERT_FALSE(outcome.rejection);
    EXPECT_EQ(*held, (PlayfabGameSettings{5, 30, 60, 300, 20, 61, 10, 0}));
}

TEST_F(TitleDataApplierTest, StoresTheVersionTextUnchanged) {
    // The leading space and the newline must survive, so the applier may neither trim this text
    // nor parse it as JSON.
    ASSERT_FALSE(Apply({{"GameVersionChecker", " 1.0.4\n"}}).rejection);
    EXPECT_EQ(config.titleGameVersion, " 1.0.4\n");
}

TEST_F(TitleDataApplierTest, RejectionWarnsWithTheKeyAndSkipsTheArrivalLine) {
    const TitleDataOutcome outcome = Apply({{"SurpriseStages", R"([{"level":"5"}])"}});
    ASSERT_TRUE(outcome.rejection);
    EXPECT_EQ(outcome.rejection->key, "SurpriseStages");
    EXPECT_EQ(outcome.rejection->message, "[0].level: expected a whole number, got string");
    // The single event also proves that the version callback did not run after the rejection.
    EXPECT_EQ(
        events,
        (std::vector<std::string>{
            R"((Playfab) Title data "SurpriseStages" rejected: [0].level: expected a whole number, got string)"}));
}

// One reply, one country; what the game holds afterwards. Table numbers: 0 = the scene's, N = tier N's.
struct ReplyCase {
    const char* name;
    TitleData reply;
    const char* country;
    PlayerCountryTier tier;
    int levelTable;
    int achievementTable;
    bool settingsApplied;
    bool stagesApplied;
    const char* version;
    const char* rejectedKey;  ///< "" when every key was applied and the version was checked
};

class TitleDataReplies : public TitleDataApplierTest, public testing::WithParamInterface<ReplyCase> {};

TEST_P(TitleDataReplies, LeaveTheGameWithTheExpectedConfiguration) {
    const ReplyCase& reply = GetParam();
    config.playerCountryCode = reply.country;
    const TitleDataOutcome outcome = Apply(reply.reply);

    EXPECT_EQ(config.playerTier, reply.tier);
    // Turns a marker into a table number: XP 200 with step 100 gives 2, and achievement 3 with
    // step 1 gives 3. The scene's value is tested first, because 900 / 100 would otherwise give 9
    // instead of 0.
    const auto tableOf = [](int xpOrAchievement, int scene, int step) {
        return xpOrAchievement == scene ? 0 : xpOrAchievement / step;
    };
    ASSERT_EQ(config.currentLevelData.size(), 1u);
    EXPECT_EQ(tableOf(config.currentLevelData.front().XP, 900, 100), reply.levelTable);
    ASSERT_EQ(config.currentAchievements.size(), 1u);
    EXPECT_EQ(tableOf(config.currentAchievements.front().Achievement, 9, 1), reply.achievementTable);
    EXPECT_EQ(config.playfabGameSettings.maxVehicleAllowed, reply.settingsApplied ? 5 : 9);
    EXPECT_EQ(config.surpriseStages.front().level, reply.stagesApplied ? 5 : 9);
    EXPECT_EQ(config.titleGameVersion, reply.version);

    const std::string rejectedKey = outcome.rejection ? outcome.rejection->key : "";
    EXPECT_EQ(rejectedKey, reply.rejectedKey);
    // The version counts as checked only if no key was rejected. For a rejected reply the
    // condition on events must be false, so the pair of callback marker and arrival line may not
    // appear.
    const bool checked = rejectedKey.empty();
    EXPECT_EQ(outcome.versionChecked, checked);
    EXPECT_EQ(events.size() == 2 && events[0] == "CheckVersion" && events[1] == kArrivalLine, checked);
}

// The country names are empty, since membership depends on the code alone.
const std::string kDeInTier2 = R"({"Tier1":{"US":""},"Tier2":{"DE":""},"Tier3":{"IN":""}})";

// Fills ReplyCase by position, so the parameters keep the order of its members; two neighbouring
// ints or bools swapped here would still compile.
TitleDataReplies::ParamType Reply(const char* name, TitleData reply, const char* country, PlayerCountryTier tier,
                                  int levelTable, int achievementTable, bool settingsApplied, bool stagesApplied,
                                  const char* version, const char* rejectedKey) {
    return {name,          std::move(reply), country,    tier, levelTable, achievementTable, settingsApplied,
            stagesApplied, version,          rejectedKey};
}

// DE listed in tiers 1 and 2 gives tier 1. A code that matches no list gives None, which still
// receives the tier 3 tables. Without table keys the scene's tables stay, even though the tier
// changes. A coinNeed of 3000000000 exceeds 2147483647: by then the levels are those of tier 3,
// while the achievements stay the scene's and the version text is not stored. Stages are read
// last, so when they are rejected the version text 1.0.4 is already stored, although the check
// does not run.
INSTANTIATE_TEST_SUITE_P(
    Replies, TitleDataReplies,
    testing::Values(
        Reply("Complete",
              {{"GameSettings", kSettings},
               {"Tiers", kDeInTier2},
               {"TierLevels", kTierLevels},
               {"TierAchievements", kTierAchievements},
               {"GameVersionChecker", "1.0.4"},
               {"SurpriseStages", kStages}},
              "DE", PlayerCountryTier::Tier2, 2, 2, true, true, "1.0.4", ""),
        Reply("WithoutTiersStaysNoneWithTier3Tables",
              {{"TierLevels", kTierLevels}, {"TierAchievements", kTierAchievements}}, "US", PlayerCountryTier::None, 3,
              3, false, false, "scene", ""),
        Reply("CountryInTwoTiersIsTier1",
              {{"Tiers", R"({"Tier1":{"DE":""},"Tier2":{"DE":""}})"},
               {"TierLevels", kTierLevels},
               {"TierAchievements", kTierAchievements}},
              "DE", PlayerCountryTier::Tier1, 1, 1, false, false, "scene", ""),
        Reply(
            "LowerCaseListEntryGivesNone",
            {{"Tiers", R"({"Tier1":{"de":""}})"}, {"TierLevels", kTierLevels}, {"TierAchievements", kTierAchievements}},
            "DE", PlayerCountryTier::None, 3, 3, false, false, "scene", ""),
        Reply("NoCountryGivesNone",
              {{"Tiers", kDeInTier2}, {"TierLevels", kTierLevels}, {"TierAchievements", kTierAchievements}}, "",
              PlayerCountryTier::None, 3, 3, false, false, "scene", ""),
        Reply("TiersAloneKeepsTheSceneTables", {{"Tiers", kDeInTier2}}, "DE", PlayerCountryTier::Tier2, 0, 0, false,
              false, "scene", ""),
        Reply("MembersInOtherLetterCase",
              {{"Tiers", R"({"TIER2":{"DE":""}})"},
               {"TierLevels", R"({"TIER2LEVEL":[{"level":1,"reward":20,"xp":200}]})"},
               {"TierAchievements", R"({"Tier2achievements":[{"achievement":2}]})"}},
              "DE", PlayerCountryTier::Tier2, 2, 2, false, false, "scene", ""),
        Reply("GameVersionCheckerAbsentStillChecks", {{"GameSettings", kSettings}}, "DE", PlayerCountryTier::None, 0, 0,
              true, false, "scene", ""),
        Reply("InvalidTierLevelsStopsTheLaterKeys",
              {{"GameSettings", kSettings},
               {"Tiers", kDeInTier2},
               {"TierLevels", R"({"tier2Level":[{"XP":1})"},
               {"TierAchievements", kTierAchievements},
               {"GameVersionChecker", "1.0.4"},
               {"SurpriseStages", kStages}},
              "DE", PlayerCountryTier::Tier2, 0, 0, true, false, "scene", "TierLevels"),
        Reply("NumberTooLargeInAchievementsStopsThere",
              {{"TierLevels", kTierLevels},
               {"TierAchievements", R"({"tier3Achievements":[{"coinNeed":3000000000}]})"},
               {"GameVersionChecker", "1.0.4"}},
              "", PlayerCountryTier::None, 3, 0, false, false, "scene", "TierAchievements"),
        Reply("StringForANumberInSettingsStopsEverything",
              {{"GameSettings", R"([{"maxVehicleAllowed":"5"}])"}, {"Tiers", kDeInTier2}, {"TierLevels", kTierLevels}},
              "DE", PlayerCountryTier::None, 0, 0, false, false, "scene", "GameSettings"),
        Reply("GameSettingsWithoutElementsStopsEverything",
              {{"GameSettings", "[]"}, {"Tiers", kDeInTier2}, {"GameVersionChecker", "1.0.4"}}, "DE",
              PlayerCountryTier::None, 0, 0, false, false, "scene", "GameSettings"),
        Reply("NullStagesAreRejected", {{"GameVersionChecker", "1.0.4"}, {"SurpriseStages", "null"}}, "DE",
              PlayerCountryTier::None, 0, 0, false, false, "1.0.4", "SurpriseStages")),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
