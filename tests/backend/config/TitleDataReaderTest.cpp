/*
 * Pins down which texts TitleDataReader accepts, what values they become and how it words a
 * rejection. The first tests compare parsed structs with expected ones. The rejection suite needs
 * one shape for readers with different result types, so Read picks the reader from an enum and
 * ErrorOf reduces its result to an Error. Each rejection case then checks the error code and the
 * start of the message, which for a bad value inside the document begins with the path to it, such
 * as tier2Level[1].XP.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/config/TitleDataReader.h"

namespace {

TEST(TitleDataReader, MapsMembersToFieldsWithoutRegardToLetterCase) {
    const auto levels = TitleDataReader::ReadTierLevels(
        R"({"TIER1LEVEL":[{"level":1,"reward":50,"xp":100}],"tier2level":[{"Level":2,"REWARD":60,"Xp":250}]})");
    ASSERT_TRUE(levels.ok()) << levels.error().message;
    // Rows are built in the order Level, Reward, XP, so {1, 50, 100} is a reward of 50 at 100 XP.
    EXPECT_EQ(levels->tier1Level, (std::vector<PlayfabLevelData>{{1, 50, 100}}));
    EXPECT_EQ(levels->tier2Level, (std::vector<PlayfabLevelData>{{2, 60, 250}}));
    // A table absent from the text becomes an empty list, not an error.
    EXPECT_TRUE(levels->tier3Level.empty());
}

TEST(TitleDataReader, IgnoresUnknownMembersEvenOfOtherTypes) {
    // Name, Bonus and comment hold a string, a list and an object. They pass because types are
    // checked only for members the reader knows. The absent Reward reads as 0.
    const auto levels = TitleDataReader::ReadTierLevels(
        R"({"tier1Level":[{"Level":1,"Name":"Dock","Bonus":[1,2],"XP":100}],"comment":{"by":"ops"}})");
    ASSERT_TRUE(levels.ok()) << levels.error().message;
    EXPECT_EQ(levels->tier1Level, (std::vector<PlayfabLevelData>{{1, 0, 100}}));
}

TEST(TitleDataReader, AbsentMembersLeaveZeroAndEmpty) {
    // coinRewardFrequency is left out here and accepted, although a written value of 1 is rejected
    // below: ranges apply only to members that are present.
    const auto settings = TitleDataReader::ReadGameSettings(R"([{"maxVehicleAllowed":4,"coinRewardMax":61}])");
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    ASSERT_EQ(settings->size(), 1u);
    PlayfabGameSettings expected;
    expected.maxVehicleAllowed = 4;
    expected.coinRewardMax = 61;
    EXPECT_EQ(settings->front(), expected);

    // A null url reads as empty text, just like an absent one. Numbers are stricter: a null level
    // is rejected in the table below.
    const auto stages = TitleDataReader::ReadSurpriseStages(R"([{"level":5},{"url":null,"level":10},{"url":"b"}])");
    ASSERT_TRUE(stages.ok()) << stages.error().message;
    EXPECT_EQ(*stages, (std::vector<PlayfabSurpriseStages>{{5, ""}, {10, ""}, {0, "b"}}));
}

TEST(TitleDataReader, LastOfSeveralMembersNamingOneFieldWins) {
    // Both names map to the same field, and the later one in the text wins. Upper case sorts
    // before lower case, so going through the members in sorted order would end with 5.
    const auto stages = TitleDataReader::ReadSurpriseStages(R"([{"level":5,"LEVEL":7}])");
    ASSERT_TRUE(stages.ok()) << stages.error().message;
    EXPECT_EQ(stages->front().level, 7);
}

TEST(TitleDataReader, KeepsCountryCodesAsWrittenAndAcceptsNullValues) {
    // Letter case is ignored for the names of the tier members but kept for the country codes
    // inside them, so "de" stays as it is. Null stands for an empty name inside a list and for an
    // empty list in place of one.
    const auto tiers = TitleDataReader::ReadTiers(R"({"tier1":{"de":"Germany","US":null},"Tier3":null})");
    ASSERT_TRUE(tiers.ok()) << tiers.error().message;
    EXPECT_EQ(tiers->Tier1, (std::map<std::string, std::string>{{"US", ""}, {"de", "Germany"}}));
    EXPECT_TRUE(tiers->Tier2.empty());
    EXPECT_TRUE(tiers->Tier3.empty());
}

TEST(TitleDataReader, AcceptsEachMembersWholeRangeAndWholeFloats) {
    // XP 2000000000, Reward 1000000 and, further down, maxVehicleAllowed 100 and
    // coinRewardFrequency 10 are exactly the limits quoted in the rejection messages below. 250.0
    // is accepted because it is whole, while 2.5 is rejected. XP stops at 2000000000, but coinNeed
    // may use the full signed 32-bit maximum, 2147483647.
    const auto levels = TitleDataReader::ReadTierLevels(
        R"({"tier1Level":[{"Level":100000,"Reward":0,"XP":250.0},{"Level":0,"Reward":1000000,"XP":2000000000}]})");
    ASSERT_TRUE(levels.ok()) << levels.error().message;
    EXPECT_EQ(levels->tier1Level, (std::vector<PlayfabLevelData>{{100000, 0, 250}, {0, 1000000, 2000000000}}));
    const auto achievements = TitleDataReader::ReadTierAchievements(
        R"({"tier2Achievements":[{"Achievement":1000,"trophyNeed":1000,"levelNeed":100000,"coinNeed":2147483647}]})");
    ASSERT_TRUE(achievements.ok()) << achievements.error().message;
    EXPECT_EQ(achievements->tier2Achievements.front().coinNeed, 2147483647);
    const auto settings = TitleDataReader::ReadGameSettings(
        R"([{"maxVehicleAllowed":100,"vehicleMinTimeSpawn":0,"vehicleMaxTimeSpawn":86400,"coinRewardFrequency":10}])");
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_EQ(settings->front().maxVehicleAllowed, 100);
}

TEST(TitleDataReader, ReadsTheServiceMapOfKeyToText) {
    // Only the outer map is taken apart here: "{}" stays text, and turning it into country lists
    // is left to ReadTiers.
    const auto data = TitleDataReader::ReadTitleData(R"({"GameVersionChecker":"1.0.3","Tiers":"{}"})");
    ASSERT_TRUE(data.ok()) << data.error().message;
    EXPECT_EQ(*data, (TitleData{{"GameVersionChecker", "1.0.3"}, {"Tiers", "{}"}}));
}

enum class Reader { Map, GameSettings, Tiers, TierLevels, TierAchievements, SurpriseStages };

// A success becomes an error with code 0 and the text "accepted", so a case whose text is wrongly
// accepted fails on its message and says why.
template <class Value>
Error ErrorOf(const Result<Value>& result) {
    return result.ok() ? Error{0, "accepted"} : result.error();
}

Error Read(Reader reader, std::string_view text) {
    // Without a default label, compilers can warn when a new enumerator has no case.
    switch (reader) {
        case Reader::Map:
            return ErrorOf(TitleDataReader::ReadTitleData(text));
        case Reader::GameSettings:
            return ErrorOf(TitleDataReader::ReadGameSettings(text));
        case Reader::Tiers:
            return ErrorOf(TitleDataReader::ReadTiers(text));
        case Reader::TierLevels:
            return ErrorOf(TitleDataReader::ReadTierLevels(text));
        case Reader::TierAchievements:
            return ErrorOf(TitleDataReader::ReadTierAchievements(text));
        case Reader::SurpriseStages:
            return ErrorOf(TitleDataReader::ReadSurpriseStages(text));
    }
    // Reached only for a value outside the enumerators; it keeps the function from ending without
    // a return.
    return {};
}

struct RejectionCase {
    const char* name;
    Reader reader;
    // A std::string and not a C string, because one case holds a NUL byte in the middle of its
    // text.
    std::string text;
    int code;
    const char* message;  ///< the start of the expected message
};

class TitleDataRejections : public testing::TestWithParam<RejectionCase> {};

TEST_P(TitleDataRejections, FailWithAMessageNamingTheMember) {
    const Error error = Read(GetParam().reader, GetParam().text);
    EXPECT_EQ(error.code, GetParam().code) << error.message;
    // rfind from position 0 matches only a prefix, so a case may leave out the tail, such as the
    // details after "invalid JSON: parse error".
    EXPECT_EQ(error.message.rfind(GetParam().message, 0), 0u) << error.message;
}

using TitleDataReader::InvalidJson;
using TitleDataReader::OutOfRange;
using TitleDataReader::WrongType;

// NulThenJunk passes an explicit length; built from the literal alone, the text would end at the
// NUL and be the valid document {}. The NUL is reported at byte 2, counted from 0. The unclosed
// document has 15 characters, so its error lies at column 16, just past the end. 2147483648 is one
// more than a signed 32-bit integer holds and 18446744073709551616 one more than an unsigned
// 64-bit one, yet both count as out of range. 1e999 does not even fit a double and counts as
// invalid JSON.
INSTANTIATE_TEST_SUITE_P(
    Values, TitleDataRejections,
    testing::Values(
        RejectionCase{"StringWhereNumberBelongs", Reader::TierLevels, R"({"tier1Level":[{"Level":"5"}]})", WrongType,
                      "tier1Level[0].Level: expected a whole number, got string"},
        RejectionCase{"NumberTooLargeFor32Bits", Reader::TierLevels, R"({"tier2Level":[{},{"XP":2147483648}]})",
                      OutOfRange, "tier2Level[1].XP: expected a whole number from 0 to 2000000000, got 2147483648"},
        RejectionCase{"NumberTooSmallFor32Bits", Reader::TierAchievements,
                      R"({"tier3Achievements":[{"coinNeed":-2147483649}]})", OutOfRange,
                      "tier3Achievements[0].coinNeed: expected a whole number from 0 to 2147483647, got "
                      "-2147483649"},
        RejectionCase{"NegativeReward", Reader::TierLevels, R"({"tier1Level":[{"Level":1,"Reward":-1000}]})",
                      OutOfRange, "tier1Level[0].Reward: expected a whole number from 0 to 1000000, got -1000"},
        RejectionCase{"NegativeXP", Reader::TierLevels, R"({"tier3Level":[{"XP":-1}]})", OutOfRange,
                      "tier3Level[0].XP: expected a whole number from 0 to 2000000000, got -1"},
        RejectionCase{"AMillionVehicles", Reader::GameSettings, R"([{"maxVehicleAllowed":1000000}])", OutOfRange,
                      "[0].maxVehicleAllowed: expected a whole number from 0 to 100, got 1000000"},
        RejectionCase{"SpawnWaitPastADay", Reader::GameSettings, R"([{"vehicleMaxTimeSpawn":86401}])", OutOfRange,
                      "[0].vehicleMaxTimeSpawn: expected a whole number from 0 to 86400"},
        RejectionCase{"GiftEverySecond", Reader::GameSettings, R"([{"coinRewardFrequency":1}])", OutOfRange,
                      "[0].coinRewardFrequency: expected a whole number from 10 to 86400, got 1"},
        RejectionCase{"NegativeOffer", Reader::GameSettings, R"([{"needyCoinRewardMin":-5}])", OutOfRange,
                      "[0].needyCoinRewardMin: expected a whole number from 0 to 1000000, got -5"},
        RejectionCase{"AchievementPastItsSlots", Reader::TierAchievements,
                      R"({"tier1Achievements":[{"Achievement":5000}]})", OutOfRange,
                      "tier1Achievements[0].Achievement: expected a whole number from 0 to 1000, got 5000"},
        RejectionCase{"NegativeGiftLevel", Reader::SurpriseStages, R"([{"level":-3}])", OutOfRange,
                      "[0].level: expected a whole number from 0 to 100000, got -3"},
        RejectionCase{"NulThenJunk", Reader::Tiers, std::string("{}\0{\"Tier1\":5}", 13), InvalidJson,
                      "invalid JSON: a NUL byte at byte 2"},
        RejectionCase{"NumberBeyond64Bits", Reader::GameSettings, R"([{"coinRewardMax":18446744073709551616}])",
                      OutOfRange, "[0].coinRewardMax: "},
        RejectionCase{"Fraction", Reader::GameSettings, R"([{"coinRewardMin":2.5}])", WrongType,
                      "[0].coinRewardMin: expected a whole number, got number"},
        RejectionCase{"BooleanWhereNumberBelongs", Reader::SurpriseStages, R"([{"level":true}])", WrongType,
                      "[0].level: expected a whole number, got boolean"},
        RejectionCase{"NullWhereNumberBelongs", Reader::SurpriseStages, R"([{"level":null}])", WrongType,
                      "[0].level: expected a whole number, got null"},
        RejectionCase{"NumberWhereTextBelongs", Reader::SurpriseStages, R"([{"url":5}])", WrongType,
                      "[0].url: expected a string, got number"},
        RejectionCase{"MemberNamedInOtherCaseKeepsItsName", Reader::SurpriseStages, R"([{"URL":[]}])", WrongType,
                      "[0].URL: expected a string, got array"},
        RejectionCase{"ObjectWhereListBelongs", Reader::GameSettings, R"({"maxVehicleAllowed":4})", WrongType,
                      "expected an array, got object"},
        RejectionCase{"ElementThatIsNoObject", Reader::TierLevels, R"({"tier1Level":[5]})", WrongType,
                      "tier1Level[0]: expected an object, got number"},
        RejectionCase{"NullElement", Reader::SurpriseStages, R"([null])", WrongType,
                      "[0]: expected an object, got null"},
        RejectionCase{"CountryListThatIsNoObject", Reader::Tiers, R"({"Tier1":["DE"]})", WrongType,
                      "Tier1: expected an object, got array"},
        RejectionCase{"CountryValueThatIsNoText", Reader::Tiers, R"({"Tier2":{"DE":1}})", WrongType,
                      "Tier2.DE: expected a string, got number"},
        RejectionCase{"NullDocument", Reader::Tiers, "null", WrongType, "expected an object, got null"},
        RejectionCase{"UnclosedDocument", Reader::TierLevels, R"({"tier1Level":[)", InvalidJson,
                      "invalid JSON: parse error at line 1, column 16"},
        RejectionCase{"EmptyText", Reader::SurpriseStages, "", InvalidJson, "invalid JSON: parse error"},
        RejectionCase{"TrailingText", Reader::Tiers, "{} {}", InvalidJson, "invalid JSON: parse error"},
        RejectionCase{"ExponentOverflow", Reader::TierLevels, R"({"tier1Level":[{"XP":1e999}]})", InvalidJson,
                      "invalid JSON: number overflow"},
        RejectionCase{"MapThatIsNoObject", Reader::Map, R"(["Tiers"])", WrongType,
                      "expected an object of key to text, got array"},
        RejectionCase{"MapValueThatIsNoText", Reader::Map, R"({"TierLevels":{"tier1Level":[]}})", WrongType,
                      "TierLevels: expected the value as a string of text, got object"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
