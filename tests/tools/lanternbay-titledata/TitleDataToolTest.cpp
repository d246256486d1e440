/*
 * Runs the title-data tool inside the test process and reads the JSON report it prints about the
 * state the game would end up with. Expected values come from the shipped configuration file, or
 * from small maps written into a temporary folder. Exit code 0 means all keys were taken, and 1
 * that a key was rejected, with a report that still shows the resulting state. Code 2 means that
 * the command line or the file was unusable, and then no report is printed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lanternbay-titledata/TitleDataTool.h"
#include "support/TempFolder.h"

namespace {

using Json = nlohmann::json;

// Without LB_SOURCE_DIR the path is relative to the current folder, so the tests then have to be
// started from the top of the source tree.
std::string ShippedFile() {
    const char* root = std::getenv("LB_SOURCE_DIR");
    return (std::filesystem::path(root ? root : ".") / "config" / "title-data.json").string();
}

// The shipped title data with each value's JSON text parsed, to compare the tool's report with.
Json Shipped(const std::string& key) {
    std::ifstream file(ShippedFile());
    std::stringstream text;
    text << file.rdbuf();
    const Json data = Json::parse(text.str());
    // Most values are JSON wrapped in a string and need a second parse. The version is bare text
    // such as 9.9.9, which is not JSON, so it is handed back as it stands.
    return key == "GameVersionChecker" ? data[key] : Json::parse(data[key].get<std::string>());
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // Parsing throws on empty output, so this suits only runs that print a report, those with exit
    // code 0 or 1.
    Json Report() const { return Json::parse(out); }
};

ToolRun RunTool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.exitCode = RunTitleDataTool(arguments, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class TitleDataTool : public testing::Test {
protected:
    // Values have to be strings that contain JSON, as in the shipped file; dump() adds the
    // escaping. The file name is fixed, so a second call within a test replaces the first file.
    std::string Write(const Json& titleData) {
        const std::filesystem::path path = folder / "title-data.json";
        std::ofstream(path) << titleData.dump();
        return path.string();
    }

    TempFolder folder;
};

TEST_F(TitleDataTool, ShippedDataForGermanyGivesTheTier1Tables) {
    const ToolRun run = RunTool({ShippedFile(), "--country", "DE"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Parsed as ordered JSON because the order of the report's members is checked below; the plain
    // Json of this file would sort them by name.
    const nlohmann::ordered_json report = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> members;
    for (const auto& [name, value] : report.items()) members.push_back(name);
    EXPECT_EQ(members,
              (std::vector<std::string>{"playerTier", "currentLevelData", "currentAchievements", "surpriseStages",
                                        "playfabGameSettings", "titleGameVersion", "versionChecked"}));
    EXPECT_EQ(report["playerTier"], 1);
    // The conversion to Json brings both sides to one type, and with it the order of members
    // inside the tables stops mattering.
    EXPECT_EQ(Json(report["currentLevelData"]), Shipped("TierLevels")["tier1Level"]);
    EXPECT_EQ(Json(report["currentAchievements"]), Shipped("TierAchievements")["tier1Achievements"]);
    EXPECT_EQ(Json(report["surpriseStages"]), Shipped("SurpriseStages"));
    // GameSettings is a list, and its first entry is the one the game uses.
    EXPECT_EQ(Json(report["playfabGameSettings"]), Shipped("GameSettings")[0]);
    EXPECT_EQ(report["titleGameVersion"], Shipped("GameVersionChecker"));
    EXPECT_EQ(report["versionChecked"], true);
}

TEST_F(TitleDataTool, WithoutCountryOrMatchingCaseTheTier3TablesApply) {
    // Country codes are matched with their case, so "de" is as good as no country. Both runs
    // report tier 0, which has no tables of its own and goes with those of tier 3.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{ShippedFile()}, std::vector<std::string>{ShippedFile(), "--country", "de"}}) {
        const ToolRun run = RunTool(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Json report = run.Report();
        EXPECT_EQ(report["playerTier"], 0);
        EXPECT_EQ(report["currentLevelData"], Shipped("TierLevels")["tier3Level"]);
        EXPECT_EQ(report["currentAchievements"], Shipped("TierAchievements")["tier3Achievements"]);
    }
}

// With no Tiers map even DE finds no tier and stays at 0. The defaults are built into the game,
// yet they are compared with the shipped file, so the two have to be changed together.
TEST_F(TitleDataTool, EmptyTitleDataLeavesTheGamesOwnDefaultsAndStillChecksTheVersion) {
    const ToolRun run = RunTool({Write(Json::object()), "--country", "DE"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Json report = run.Report();
    EXPECT_EQ(report["playerTier"], 0);
    EXPECT_EQ(report["currentLevelData"], Shipped("TierLevels")["tier3Level"]);
    EXPECT_EQ(report["playfabGameSettings"], Shipped("GameSettings")[0]);
    EXPECT_EQ(report["titleGameVersion"], Shipped("GameVersionChecker"));
    EXPECT_EQ(report["versionChecked"], true);
}

TEST_F(TitleDataTool, RejectedKeyIsNamedAndStopsTheLaterKeys) {
    // Json sorts its keys, so the file does not keep the order written here: GameVersionChecker
    // and SurpriseStages stand before TierLevels in it. They are still the ones skipped, while
    // Tiers, last in the file, is applied. The order in which keys are handled is therefore the
    // tool's own.
    const ToolRun run = RunTool({Write({{"GameSettings", R"([{"maxVehicleAllowed":7}])"},
                                        {"Tiers", R"({"Tier2":{"DE":""}})"},
                                        {"TierLevels", R"({"tier2Level":[{"Level":1,"XP":"100"}]})"},
                                        {"GameVersionChecker", "9.9.9"},
                                        {"SurpriseStages", "[]"}}),
                                 "--country", "DE"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const Json report = run.Report();
    EXPECT_EQ(report["rejectedKey"], "TierLevels");
    // The path leads to the exact value: XP of the first entry of tier2Level is the text "100"
    // where a number is needed.
    EXPECT_EQ(report["error"], "tier2Level[0].XP: expected a whole number, got string");
    // GameSettings and Tiers were handled before the rejected key, and what they set is kept;
    // nothing is rolled back.
    EXPECT_EQ(report["playerTier"], 2);
    EXPECT_EQ(report["playfabGameSettings"]["maxVehicleAllowed"], 7);
    // Settings that are given replace the defaults as a whole: a member they leave out reads 0.
    EXPECT_EQ(report["playfabGameSettings"]["coinRewardMax"], 0);
    EXPECT_EQ(report["currentLevelData"], Shipped("TierLevels")["tier3Level"]);
    // Had the key been applied, its "[]" would have left no stages.
    EXPECT_EQ(report["surpriseStages"], Shipped("SurpriseStages"));
    EXPECT_EQ(report["titleGameVersion"], Shipped("GameVersionChecker"));
    // The version check comes after the rejected key and so never happens.
    EXPECT_EQ(report["versionChecked"], false);
}

struct RangeCase {
    // Used as the end of the test's name, so letters, digits and underscores only.
    const char* name;
    const char* key;
    const char* value;
    const char* error;  ///< the member, what it holds and what it may hold
};

// Takes the parameter through WithParamInterface because TitleDataTool is already a testing::Test;
// TestWithParam would bring in that base a second time.
class TitleDataToolRanges : public TitleDataTool, public testing::WithParamInterface<RangeCase> {};

// A value outside its member's range rejects its key as a wrong type does: the report names the member and the
// range, and the game keeps its own values for that key.
TEST_P(TitleDataToolRanges, RejectTheKeyNamingTheMemberAndItsRange) {
    const ToolRun run = RunTool({Write({{GetParam().key, GetParam().value}}), "--country", "US"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const Json report = run.Report();
    EXPECT_EQ(report["rejectedKey"], GetParam().key);
    EXPECT_EQ(report["error"], GetParam().error);
    // Both tables are checked for each row, so a rejected key must leave its own values and those
    // of the other key at the defaults.
    EXPECT_EQ(report["playfabGameSettings"], Shipped("GameSettings")[0]);
    EXPECT_EQ(report["currentLevelData"], Shipped("TierLevels")["tier3Level"]);
}

// The rows cover both ends of a range: 1000000 is above the 100 vehicles allowed, -1000 is below a
// reward of 0, and 1 is below the shortest gift interval of 10. Each is a whole number, so only
// the range can reject it.
INSTANTIATE_TEST_SUITE_P(
    Values, TitleDataToolRanges,
    testing::Values(RangeCase{"AMillionVehiclesDroppingAtOnce", "GameSettings",
                              R"([{"maxVehicleAllowed":1000000,"vehicleMinTimeSpawn":0,"vehicleMaxTimeSpawn":0}])",
                              "[0].maxVehicleAllowed: expected a whole number from 0 to 100, got 1000000"},
                    RangeCase{"ANegativeLevelReward", "TierLevels",
                              R"({"tier3Level":[{"Level":1,"Reward":-1000,"XP":20}]})",
                              "tier3Level[0].Reward: expected a whole number from 0 to 1000000, got -1000"},
                    RangeCase{"AGiftEverySecond", "GameSettings", R"([{"coinRewardFrequency":1}])",
                              "[0].coinRewardFrequency: expected a whole number from 10 to 86400, got 1"}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;  ///< "@" stands for a file holding `content`, "@dir" for a folder
    // Written only when the arguments contain "@"; the other rows leave it empty.
    const char* content;
    int exitCode;
    const char* message;  ///< part of what goes to the error stream
};

class TitleDataToolUsage : public TitleDataTool, public testing::WithParamInterface<UsageCase> {};

TEST_P(TitleDataToolUsage, ExitsWithTheDocumentedCodeAndAMessage) {
    // A copy, since the parameter is const and the table is built before this test's folder
    // exists. The placeholders can be turned into paths only here.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string& argument : arguments) {
        if (argument == "@") {
            argument = (folder / "data.json").string();
            std::ofstream(argument) << GetParam().content;
        } else if (argument == "@dir") {
            argument = folder.path().string();
        }
    }
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    // None of these rows gets as far as a report, so the output must stay empty.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
}

// A file that is no map of key to text counts as unusable and gives 2, unlike a well-formed key
// with a bad value, which gives 1. ValuesThatAreNoText sits on that border: its Tiers is an object
// where a string holding JSON is required. The messages for the missing file and the folder are
// the system's own wording, as Linux gives it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TitleDataToolUsage,
    testing::Values(UsageCase{"NoFile", {}, "", 2, "FILE is required"},
                    UsageCase{"TwoFiles", {"a.json", "b.json"}, "", 2, "see lanternbay-titledata --help"},
                    UsageCase{"CountryWithoutValue", {"@", "--country"}, "{}", 2, "--country"},
                    UsageCase{"UnknownOption", {"@", "--tier", "1"}, "{}", 2, "--tier"},
                    UsageCase{"MissingFile", {"/nonexistent/title-data.json"}, "", 2, "No such file or directory"},
                    UsageCase{"Folder", {"@dir"}, "", 2, "Is a directory"},
                    UsageCase{"InvalidJson", {"@"}, "{\"Tiers\":", 2, "is not title data: invalid JSON"},
                    UsageCase{"ValuesThatAreNoText",
                              {"@"},
                              R"({"Tiers":{"Tier1":{}}})",
                              2,
                              "Tiers: expected the value as a string of text, got object"},
                    UsageCase{"ArrayInsteadOfMap", {"@"}, "[]", 2, "expected an object of key to text"}),
    [](const auto& info) { return std::string(info.param.name); });

// Help that was asked for is a success and goes to the output, not to the error stream.
TEST(TitleDataToolHelp, PrintsTheUsageAndSucceeds) {
    const ToolRun run = RunTool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("--country"), std::string::npos);
}

}  // namespace
