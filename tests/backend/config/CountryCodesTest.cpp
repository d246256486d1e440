/*
 * Checks how a player's country code becomes a tier and how that tier picks the level and
 * achievement tables. The two steps are tested apart, each on small hand-made lists whose numbers
 * reveal which one was used. A code found in no list gives the tier None, and the tables answer
 * None with those of tier 3, so an unknown country still gets a full set.
 */
#include <gtest/gtest.h>

#include <string>

#include "backend/config/CountryCodes.h"
#include "backend/config/PlayfabTierAchievements.h"
#include "backend/config/PlayfabTierLevels.h"
#include "backend/config/PlayfabTiers.h"

namespace {

struct TierCase {
    const char* name;
    const char* country;
    PlayerCountryTier expected;
};

class GetPlayerTier : public testing::TestWithParam<TierCase> {
protected:
    // "DE" stands in two lists; "es" is listed in lower case.
    const PlayfabTiers tiers{
        {{"DE", "Germany"}, {"US", ""}}, {{"DE", "Germany"}, {"PL", ""}, {"es", ""}}, {{"IN", ""}}};
};

// Lists are searched from tier 1 down and compared case by case: DE is in the first two and gives
// Tier1, while ES misses the entry es.
TEST_P(GetPlayerTier, AnswersTheFirstListHoldingTheCodeExactly) {
    EXPECT_EQ(CountryCodes::GetPlayerTier(tiers, GetParam().country), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Countries, GetPlayerTier,
                         testing::Values(TierCase{"ListedInTwoTiersIsTier1", "DE", PlayerCountryTier::Tier1},
                                         TierCase{"SecondList", "PL", PlayerCountryTier::Tier2},
                                         TierCase{"ThirdList", "IN", PlayerCountryTier::Tier3},
                                         TierCase{"LowerCaseListEntryDoesNotMatch", "ES", PlayerCountryTier::None},
                                         TierCase{"LowerCasePlayerCodeDoesNotMatch", "pl", PlayerCountryTier::None},
                                         TierCase{"UnlistedCountry", "BR", PlayerCountryTier::None},
                                         TierCase{"NoCountry", "", PlayerCountryTier::None}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GetPlayerTier, ValuesOfTheListsPlayNoPart) {
    // The value names another tier on purpose. FR sits in the second list, so the answer is Tier2
    // whatever the text beside it says.
    const PlayfabTiers tiers{{}, {{"FR", "Tier1"}}, {}};
    EXPECT_EQ(CountryCodes::GetPlayerTier(tiers, "FR"), PlayerCountryTier::Tier2);
    EXPECT_EQ(CountryCodes::GetPlayerTier(PlayfabTiers{}, "FR"), PlayerCountryTier::None);
}

struct TableCase {
    const char* name;
    PlayerCountryTier tier;
    int expectedTable;
};

class TableByTier : public testing::TestWithParam<TableCase> {
protected:
    // Each table's last number is its tier times 100, so an XP of 200 can only come from the
    // second table.
    const PlayfabTierLevels levels{{{1, 10, 100}}, {{1, 20, 200}}, {{1, 30, 300}}};
    // Every field repeats the table's number, so the one read back names the table.
    const PlayfabTierAchievements achievements{{{1, 1, 1, 1}}, {{2, 2, 2, 2}}, {{3, 3, 3, 3}}};
};

TEST_P(TableByTier, PicksTheTablesOfTheTierAndTier3ForAnyOther) {
    const int table = GetParam().expectedTable;
    EXPECT_EQ(levels.GetBlockersByTier(GetParam().tier).front().XP, table * 100);
    EXPECT_EQ(achievements.GetAchievementByTier(GetParam().tier).front().Achievement, table);
}

// None and the value 7, which is no named tier, must both fall back to the third table.
INSTANTIATE_TEST_SUITE_P(Tiers, TableByTier,
                         testing::Values(TableCase{"Tier1", PlayerCountryTier::Tier1, 1},
                                         TableCase{"Tier2", PlayerCountryTier::Tier2, 2},
                                         TableCase{"Tier3", PlayerCountryTier::Tier3, 3},
                                         TableCase{"None", PlayerCountryTier::None, 3},
                                         TableCase{"OutOfRange", static_cast<PlayerCountryTier>(7), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
