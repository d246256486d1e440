/*
 * Plays a returning player's start-up against scripted backend replies with balances left out,
 * then checks the coins, gems and level the game opens with. The device's preferences are written
 * first and the scripted client is installed before the scenes start, so the game's first calls
 * already reach it. Each case brings two inventory replies, which the test hands to the open calls
 * oldest first before letting the game run on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/playfab/ScriptedPlayfabClient.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"

namespace {

struct HalfReplyCase {
    const char* name;
    GetUserInventoryResult balances;
    GetUserInventoryResult level;
};

class StartWithoutBalances : public testing::TestWithParam<HalfReplyCase> {};

// A returning player whose backend answers the start-up without the balances: nothing holds the loading screen,
// the game opens on the device's balances (which know every change the device made), and nothing is sent to
// bring a balance the backend never told to the device's.
TEST_P(StartWithoutBalances, AReturningPlayerKeepsTheDevicesBalancesAndNothingIsSent) {
    SavedPlayer player;
    for (const auto& [key, value] : {std::pair{"Coins", 500}, {"Gems", 9}, {"Level", 3}, {"Music", 1}, {"Sound", 1}}) {
        ASSERT_TRUE(player.preferences().SetInt(key, value).ok());
    }
    ScriptedPlayfabClient client;
    PlayfabClient::Install(&client);
    {
        GameHarness game(player, 1);
        game.StartScenes();
        game.Frame();
        LoginResult login;
        login.PlayFabId = "A1B2C3D4E5F60718";
        login.SessionTicket = "ticket";
        client.Succeed(*client.OldestOpen("LoginWithCustomID"), login);
        GetTitleDataResult titleData;
        // Present but empty title data, as opposed to a reply without any.
        titleData.Data.emplace();
        client.Succeed(*client.OldestOpen("GetTitleData"), titleData);
        client.Succeed(*client.OldestOpen("GetUserInventory"), GetParam().balances);
        client.Succeed(*client.OldestOpen("GetUserInventory"), GetParam().level);
        game.Run(3.5f);
        ASSERT_NE(GameManager::Instance(), nullptr) << "the game scene opened";
        // With the 3.5 s above, 210 and then 360 frames of a sixtieth of a second have run since
        // the replies.
        game.Run(6.0f);  // past a coin sync
        // The cases that reply CN 40 still expect the stored 500.
        EXPECT_EQ(GameManager::Instance()->coins, 500);
        EXPECT_EQ(DataManager::Instance()->gems, 9);
        EXPECT_EQ(LevelManager::Instance()->currentLevel, 3);
        std::vector<std::string> sent;
        for (const ScriptedPlayfabClient::Call& call : client.calls()) {
            if (!call.virtualCurrency.empty()) sent.push_back(call.name + " " + call.virtualCurrency);
        }
        // The message is streamed only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(sent.empty()) << sent.front();
    }
    PlayfabClient::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StartWithoutBalances,
    testing::Values(HalfReplyCase{"NoBalances", GetUserInventoryResult{}, GetUserInventoryResult{{{"LV", 3}}}},
                    HalfReplyCase{"NoGems", GetUserInventoryResult{{{"CN", 40}}}, GetUserInventoryResult{{{"LV", 3}}}},
                    HalfReplyCase{"NoLevel", GetUserInventoryResult{{{"CN", 40}, {"BL", 2}}},
                                  GetUserInventoryResult{{{"CN", 40}, {"BL", 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
