#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "backend/BackendLedger.h"
#include "backend/StorePrecedence.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"

namespace {

using Entry = BackendLedger::Entry;

// One currency: what the device holds, what the backend holds now, and the record the device kept.
struct MergeCase {
    const char* name;
    std::int32_t device;
    std::int32_t backend;
    std::optional<Entry> record;
    std::int32_t expected;
};

class StorePrecedenceMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(StorePrecedenceMerge, KeepsEveryChangeOnce) {
    const MergeCase& c = GetParam();
    EXPECT_EQ(StorePrecedence::Merge(c.device, c.backend, c.record ? &*c.record : nullptr), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StorePrecedenceMerge,
    testing::Values(
        // Coins won since the last sync: the backend never heard of them.
        MergeCase{"UnsentCoinsAreKept", 172, 108, Entry{108, 0, 0}, 172},
        // Killed with a change on its way: whether it landed or not, it is in the device's balance once.
        MergeCase{"AnUnansweredAddThatLandedIsNotCountedTwice", 172, 172, Entry{108, 64, 0}, 172},
        MergeCase{"AnUnansweredAddThatWasLostIsKept", 172, 108, Entry{108, 64, 0}, 172},
        MergeCase{"AnUnansweredSubtractionThatLanded", 90, 90, Entry{100, 0, 10}, 90},
        // Two gem changes in flight, +3 and -1: any of them may have landed.
        MergeCase{"MixedChangesNoneLanded", 7, 5, Entry{5, 3, 1}, 7},
        MergeCase{"MixedChangesTheAddLanded", 7, 8, Entry{5, 3, 1}, 7},
        MergeCase{"MixedChangesTheSubtractionLanded", 7, 4, Entry{5, 3, 1}, 7},
        MergeCase{"MixedChangesBothLanded", 7, 7, Entry{5, 3, 1}, 7},
        // The device could not write (a full disk) while its changes reached the backend: the backend knows more.
        MergeCase{"TheBackendKnowsWhatTheDeviceCouldNotKeep", 62, 122, Entry{62, 0, 0}, 122},
        MergeCase{"NewsFromTheBackendBesideUnsentCoins", 80, 150, Entry{50, 0, 0}, 180},
        MergeCase{"NoRecordTheDeviceMadeEveryChange", 999, 120, std::nullopt, 999}),
    [](const auto& info) { return std::string(info.param.name); });

class StorePrecedenceDecide : public testing::Test {
protected:
    StorePrecedenceDecide() : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
    }
    ~StorePrecedenceDecide() override { Preferences::Uninstall(*preferences); }

    std::unique_ptr<PreferenceStore> preferences;
    BackendLedger ledger;
};

TEST_F(StorePrecedenceDecide, ALostStoreIsRebuiltFromTheOtherSideAndNeverPushedOverIt) {
    using StorePrecedence::Source;
    const PlayerBalances device{122, 7, 3};
    const PlayerBalances backend{5000, 40, 12};
    const PlayerBalances opening{0, 5, 1};
    struct Case {
        const char* name;
        std::optional<PlayerBalances> device;
        PlayerBalances backend;
        bool accountNew;
        Source source;
        PlayerBalances balances;
    };
    const Case cases[] = {
        {"first run", std::nullopt, opening, true, Source::FirstRun, {}},
        {"device store gone, known account", std::nullopt, backend, false, Source::Backend, backend},
        {"backend account new, device store kept", device, opening, true, Source::DeviceOverNewAccount, device},
        {"both kept, no record", device, backend, false, Source::BothStores, device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StorePrecedence::Start start = StorePrecedence::Decide(c.device, c.backend, c.accountNew, ledger);
        EXPECT_EQ(start.source, c.source);
        if (c.source != Source::FirstRun) {
            EXPECT_EQ(start.balances, c.balances);
        }
    }
}

TEST_F(StorePrecedenceDecide, BalancesNeverGoBelowWhatTheGameCanShow) {
    ledger.Read("CN", 500);
    ledger.Read("BL", 50);
    ledger.Read("LV", 9);
    const StorePrecedence::Start start = StorePrecedence::Decide(PlayerBalances{3, 2, 2}, {0, 0, 1}, false, ledger);
    EXPECT_EQ(start.balances, (PlayerBalances{0, 0, 1}));
}

// The record lives in the preference store, one string per currency, so one write keeps it whole.
TEST_F(StorePrecedenceDecide, TheRecordSurvivesAReloadAndAnUnreadableEntryIsUnknown) {
    ledger.Read("CN", 108);
    ledger.Sent("CN", 64);
    ledger.Sent("BL", -4);
    ledger.Confirmed("BL", -4);
    BackendLedger reloaded;
    reloaded.Load();
    ASSERT_NE(reloaded.Find("CN"), nullptr);
    EXPECT_EQ(*reloaded.Find("CN"), (Entry{108, 64, 0}));
    EXPECT_EQ(*reloaded.Find("BL"), (Entry{-4, 0, 0}));
    EXPECT_EQ(reloaded.Find("LV"), nullptr);
    for (const char* damaged : {"", "12", "1 2", "1 2 3 4", "x 0 0", "1 -2 0", "99999999999 0 0"}) {
        Preferences::SetString("BackendLevel", damaged);
        reloaded.Load();
        EXPECT_EQ(reloaded.Find("LV"), nullptr) << '"' << damaged << '"';
    }
}

}  // namespace
