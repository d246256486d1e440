/*
 * Tests how the backend manager keeps the service's coins (CN), gems (BL) and level (LV) in step
 * with the game's own counters. A scripted client records every call and leaves it open until the
 * test answers or fails it, so the tests can place replies, losses and new changes in an exact
 * order. Most of them log in with known balances, change a counter, trigger a sync and compare the
 * full list of transfers sent. The rule behind them is that a change reaches the service once,
 * even when replies are late, lost or out of date.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/BackendFixture.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/device/DeviceId.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "progression/LevelManager.h"
#include "ui/UIManager.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The manager with the game's counters beside it: the wallet, the gems, the level and the HUD.
class PlayfabManagerTest : public BackendFixture {
protected:
    // Preferences is global, so the in-memory store is installed before any scene is opened and
    // keeps the tests off the disk.
    PlayfabManagerTest() : preferences(PreferenceStore::OpenInMemory().value()) { Preferences::Install(*preferences); }
    // Runs while the store still exists, so the global never refers to a destroyed one.
    ~PlayfabManagerTest() override { Preferences::Uninstall(*preferences); }

    // Open also runs the first frame, so the login call is already waiting for an answer when this
    // returns. The backend manager is not kept across scenes here, unlike in OpenManagerOnly, so a
    // test can call this once per case.
    void OpenWithGame() {
        Open([](Scene& scene) {
            scene.CreateObject("PlayfabManager")->AddComponent<PlayfabManager>();
            GameObject* managers = scene.CreateObject("Managers");
            managers->AddComponent<GameManager>();
            managers->AddComponent<UIManager>();
            managers->AddComponent<LevelManager>();
            managers->AddComponent<DataManager>();
        });
    }
    // Writes the field directly, so the wallet changes without any sync being triggered; the tests
    // call UpdateCoins themselves.
    static void SetWallet(std::int32_t coins) { GameManager::Instance()->coins = coins; }

    std::unique_ptr<PreferenceStore> preferences;
};

TEST_F(PlayfabManagerTest, LoginRepliesLogTheCountryAndAlwaysSendTheThreeRequests) {
    struct Case {
        const char* name;
        LoginResult reply;
        const char* line;
        const char* country;
    };
    LoginResult noPayload;
    // The first three replies each lack one more level of the optional data: no payload, a payload
    // without a profile, and a location whose country is unset. None of them may stop the requests
    // that follow the login.
    LoginResult noProfile;
    noProfile.InfoResultPayload.emplace();
    LoginResult noCountry = LoginWithCountry("US");
    noCountry.InfoResultPayload->PlayerProfile->Locations.front().CountryCode.reset();
    const Case cases[] = {
        {"no payload", noPayload, "Player profile data is not available.", ""},
        {"no profile", noProfile, "Player profile data is not available.", ""},
        {"locations without a country", noCountry, "Country information is not available.", ""},
        {"a country", LoginWithCountry("DE"), "Player's country: DE", "DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A client for this case alone, so call 0 is its login and the list of names holds nothing
        // from earlier cases.
        ScriptedPlayfabClient fresh;
        PlayfabClient::Install(&fresh);
        Open([](Scene& scene) { scene.CreateObject("M")->AddComponent<PlayfabManager>(); });
        ASSERT_EQ(fresh.calls().size(), 1u);
        const std::string body = fresh.calls()[0].body;
        EXPECT_NE(body.find(R"("CreateAccount":true)"), std::string::npos) << body;
        EXPECT_NE(body.find(R"("ShowLocations":true)"), std::string::npos) << body;
        EXPECT_NE(body.find(DeviceId::Get()), std::string::npos) << "the custom id is the device id: " << body;
        fresh.Succeed(0, c.reply);
        EXPECT_TRUE(log.Contains(Log::Level::Info, "<color=Green>(Playfab) Succesfull Login!</color>"));
        EXPECT_TRUE(log.Contains(Log::Level::Info, c.line));
        EXPECT_EQ(PlayfabManager::Instance()->playerCountryCode, c.country);
        EXPECT_EQ(PlayfabManager::Instance()->playerId, DeviceId::Get());
        std::vector<std::string> names;
        for (const auto& call : fresh.calls()) names.push_back(call.name);
        // The inventory is asked for twice, once for the currencies and once for the level.
        EXPECT_THAT(names, ElementsAre("LoginWithCustomID", "GetTitleData", "GetUserInventory", "GetUserInventory"));
        log.lines.clear();
    }
    // The last case's client is gone once the loop ends, so the fixture's own is put back in its
    // place.
    PlayfabClient::Install(&client);
}

// The amount is wallet minus known balance: 1200 against 1000 adds 200, 800 against 1000 subtracts
// 200, and equal values send nothing.
TEST_F(PlayfabManagerTest, CoinSyncSendsTheDifferenceAndSetsTheBalanceAtOnce) {
    struct Case {
        std::int32_t wallet;
        std::int32_t backend;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {1200, 1000, {"Add CN 200"}},
        {800, 1000, {"Subtract CN 200"}},
        {1000, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallet);
        ScriptedPlayfabClient fresh;
        PlayfabClient::Install(&fresh);
        OpenWithGame();
        // Marks the client as logged in without answering the login, so no start-up reply
        // overwrites the balance set on the next line.
        fresh.SetLoggedIn(true);
        Manager().playerCoins = c.backend;
        SetWallet(c.wallet);
        Manager().UpdateCoins();
        EXPECT_EQ(TransfersOf(fresh), c.sent);
        // The known balance takes the wallet's value before any reply; inUse is what marks it as
        // not yet confirmed.
        EXPECT_EQ(Manager().playerCoins, c.wallet);
        EXPECT_EQ(Manager().inUse, !c.sent.empty());
        // With nothing sent there is no open transfer, so the check below would not apply.
        if (c.sent.empty()) continue;
        SetWallet(c.wallet + 50);
        Manager().UpdateCoins();
        EXPECT_EQ(TransfersOf(fresh), c.sent) << "no further coin transfer while the first is open";
    }
    PlayfabClient::Install(&client);
}

// The reply to a transfer clears inUse and asks for the inventory again. Once that read confirms
// 1200, a wallet of 1150 gives a difference of -50, sent as a subtraction.
TEST_F(PlayfabManagerTest, ACompletedTransferRefreshesAndFreesTheNextSync) {
    OpenWithGame();
    LogIn(1000, 5, 3);
    SetWallet(1200);
    Manager().UpdateCoins();
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});
    EXPECT_FALSE(Manager().inUse);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "<color=$FFFFFF>(Playfab) User Data Updated</color>"));
    Answer("GetUserInventory", Inventory(1200, 5, 3));
    EXPECT_EQ(Manager().playerCoins, 1200);
    SetWallet(1150);
    Manager().UpdateCoins();
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200", "Subtract CN 50"));
}

// The game holds 16 gems after the purchase while the service still holds 20. The subtraction is
// dropped while the coin transfer is open, and a later sync finds the difference of 4 by reading
// the balances again, so nothing has to be queued.
TEST_F(PlayfabManagerTest, GemsSpentWhileATransferIsInFlightAreNotSentThenAndSettledOnceIdle) {
    OpenWithGame();
    LogIn(1000, 20, 3);
    DataManager::Instance()->gems = 20;
    SetWallet(1200);
    Manager().UpdateCoins();
    DataManager::Instance()->gems -= 4;  // a boost bought
    Manager().SubstractGems(4);
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200")) << "no gem subtraction while the coin add is open";
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});
    Answer("GetUserInventory", Inventory(1200, 20, 3));
    // The next sync compares the balances again and sends what the skipped subtraction left open.
    Manager().UpdateCoins();
    // The wallet already matches, so this sync first sends only a read; its reply shows 20 gems
    // against the game's 16 and brings out the subtraction.
    Answer("GetUserInventory", Inventory(1200, 20, 3));
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200", "Subtract BL 4"));
}

// Only the subtraction waits for an open transfer. An addition made through the game's own gem
// counter is sent at once, beside the coin transfer.
TEST_F(PlayfabManagerTest, GemAdditionsGoOutEvenWhileInUse) {
    OpenWithGame();
    LogIn(1000, 5, 3);
    SetWallet(1100);
    Manager().UpdateCoins();
    DataManager::Instance()->AddGems(7);
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 100", "Add BL 7"));
    EXPECT_EQ(Manager().playerBills, 5) << "a transfer does not change the known balance";
}

// Going to level 8 from a known 7 sends 1. From 8 or 9 the rise is zero or negative and nothing is
// sent; the level is never subtracted.
TEST_F(PlayfabManagerTest, LevelUpSendsTheRiseOverTheBackendLevel) {
    struct Case {
        std::int32_t backendLevel;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{7, {"Add LV 1"}}, {8, {}}, {9, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backendLevel);
        ScriptedPlayfabClient fresh;
        PlayfabClient::Install(&fresh);
        OpenWithGame();
        fresh.SetLoggedIn(true);
        Manager().playerLevel = c.backendLevel;
        // Clears the level-up line of the case before, which would otherwise satisfy the log check
        // below.
        log.lines.clear();
        Manager().TargetLevel(8);
        EXPECT_EQ(TransfersOf(fresh), c.sent);
        EXPECT_EQ(log.Contains(Log::Level::Info, "<color=green>LevelUp_1</color>"), !c.sent.empty());
        EXPECT_FALSE(Manager().inUse) << "level transfers leave inUse alone";
        EXPECT_EQ(Manager().playerLevel, c.backendLevel) << "kept until the level reply";
    }
    PlayfabClient::Install(&client);
}

// The known level stays 7 until a level reply arrives, so 9 minus 7 alone would give 2 and pay the
// first rise twice. The rise still open has to be counted in: 9 - 7 - 1 = 1.
TEST_F(PlayfabManagerTest, TwoQuickLevelUpsSendEachRiseOnce) {
    OpenWithGame();
    LogIn(1000, 5, 7);
    Manager().TargetLevel(8);
    Manager().TargetLevel(9);
    EXPECT_THAT(Transfers(), ElementsAre("Add LV 1", "Add LV 1"));
}

// The rise to 8 is confirmed but the read that would have raised the known level from 7 fails. The
// confirmed 1 must still be counted, so level 9 sends 1 and not 2.
TEST_F(PlayfabManagerTest, ALostLevelReadDoesNotSendTheConfirmedRiseAgain) {
    OpenWithGame();
    LogIn(1000, 5, 7);
    Manager().TargetLevel(8);
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});
    FailOldest("GetUserInventory");  // the level read after it
    Manager().TargetLevel(9);
    EXPECT_THAT(Transfers(), ElementsAre("Add LV 1", "Add LV 1"));
}

// Of two rises from 60 the first is lost and the second lands, leaving the service at 61 and the
// game at 62. The reply may not lower the game's level, and the missing 62 - 61 = 1 goes out with
// the next sync.
TEST_F(PlayfabManagerTest, ALevelReplyBehindTheGameDoesNotPullItBackAndTheLostRiseGoesOutAgain) {
    OpenWithGame();
    LogIn(1000, 5, 60);
    LevelManager::Instance()->currentLevel = 61;
    Manager().TargetLevel(61);
    LevelManager::Instance()->currentLevel = 62;
    Manager().TargetLevel(62);
    // Both rises are open under the same call name; the oldest is taken first, so the order of
    // these two lines decides which one is lost.
    FailOldest("AddUserVirtualCurrency");                                 // 60 to 61 is lost
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});  // 61 to 62 lands: the service holds 61
    Answer("GetUserInventory", Inventory(1000, 5, 61));
    EXPECT_EQ(LevelManager::Instance()->currentLevel, 62);
    // The sync reads the balances before sending; the reply of 61 against the game's 62 produces
    // the third transfer.
    Manager().UpdateCoins();
    Answer("GetUserInventory", Inventory(1000, 5, 61));
    EXPECT_THAT(Transfers(), ElementsAre("Add LV 1", "Add LV 1", "Add LV 1"));
}

TEST_F(PlayfabManagerTest, TheLevelReplySetsTheGamesLevelAndARefreshReadDuringAChangeIsIgnored) {
    OpenWithGame();
    LogIn(1000, 5, 7);
    LevelManager::Instance()->currentLevel = 8;
    Manager().TargetLevel(8);
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});  // asks for the level again
    LevelManager::Instance()->currentLevel = 9;
    Manager().TargetLevel(9);  // open while the level read is on its way
    // This read was asked for before the rise to 9 was sent, so its 8 cannot tell whether that
    // rise is included.
    Answer("GetUserInventory", Inventory(1000, 5, 8));
    EXPECT_EQ(Manager().playerLevel, 7) << "the read may not hold the open rise";
    EXPECT_EQ(LevelManager::Instance()->currentLevel, 9) << "the game's level is not pulled back";
    // With no level change left open, the read that follows this reply is accepted.
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});
    Answer("GetUserInventory", Inventory(1000, 5, 9));
    EXPECT_EQ(Manager().playerLevel, 9);
    EXPECT_EQ(LevelManager::Instance()->currentLevel, 9);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "<color=$FFFFFF>(Playfab) Succesfully Retrieved Level!</color>"));
}

// The failed call has already moved playerCoins to 1200 while the service still holds 1000.
// Comparing the wallet with playerCoins would show no difference and lose the 200, so the next
// sync reads the balance first.
TEST_F(PlayfabManagerTest, AFailedCoinTransferIsMadeGoodOnceWithoutPayingTwice) {
    OpenWithGame();
    LogIn(1000, 5, 3);
    SetWallet(1200);
    Manager().UpdateCoins();
    FailOldest("AddUserVirtualCurrency");
    EXPECT_FALSE(Manager().inUse);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "<color=Red>(Playfab) Error : </color> Service unavailable"));
    Manager().UpdateCoins();  // reads the balances again instead of trusting playerCoins
    // Still one transfer: until the read is answered it is unknown whether the failed one was
    // applied.
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200"));
    Answer("GetUserInventory", Inventory(1000, 5, 3));
    EXPECT_EQ(Manager().playerCoins, 1000);
    Manager().UpdateCoins();
    // The call before it sends the missing 200, and this one finds that transfer open and sends
    // nothing.
    Manager().UpdateCoins();
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200", "Add CN 200"));
}

// The counterpart of the failed transfer: the same error reaches the manager, but the read shows
// 1200, equal to the wallet, so nothing is owed. Only that read tells the two cases apart.
TEST_F(PlayfabManagerTest, ATimedOutTransferThatTheServiceAppliedIsNotSentAgain) {
    OpenWithGame();
    LogIn(1000, 5, 3);
    SetWallet(1200);
    Manager().UpdateCoins();
    FailOldest("AddUserVirtualCurrency", "the call timed out");
    Manager().UpdateCoins();
    Answer("GetUserInventory", Inventory(1200, 5, 3));  // the service had applied it
    Manager().UpdateCoins();
    EXPECT_THAT(Transfers(), ElementsAre("Add CN 200"));
    EXPECT_TRUE(Manager().InStep());
}

// The login sent by the first frame is left unanswered. No reply would ever come to clear inUse,
// so setting it here would block later syncs.
TEST_F(PlayfabManagerTest, NobodyLoggedInSendsNothingAndLeavesInUseClear) {
    OpenWithGame();
    ASSERT_FALSE(client.IsClientLoggedIn());
    SetWallet(5000);
    Manager().UpdateCoins();
    Manager().AddCoins(10);
    Manager().SubstractCoins(10);
    Manager().AddGems(3);
    Manager().SubstractGems(3);
    Manager().TargetLevel(12);
    EXPECT_THAT(Transfers(), IsEmpty());
    EXPECT_FALSE(Manager().inUse);
}

// The first inventory reply lacks the gem code and the second, which is for the level, lacks the
// level code. Each is ignored as a whole: the 40 coins are not taken over, and coins and level
// keep their starting values of 0 and 1.
TEST_F(PlayfabManagerTest, AnInventoryReplyWithoutACodeChangesNothing) {
    OpenWithGame();
    Answer("LoginWithCustomID", LoginWithCountry("US"));
    Answer("GetUserInventory", GetUserInventoryResult{{{"CN", 40}}});
    Answer("GetUserInventory", GetUserInventoryResult{{{"CN", 40}, {"BL", 2}}});
    EXPECT_EQ(Manager().playerCoins, 0);
    EXPECT_EQ(Manager().playerLevel, 1);
}

}  // namespace
