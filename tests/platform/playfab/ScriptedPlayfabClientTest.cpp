/*
 * Drives the scripted client by hand: each call stays open until the test answers it by its index,
 * in whatever order it likes.
 */
#include <gtest/gtest.h>

#include "platform/playfab/ScriptedPlayfabClient.h"

namespace {

TEST(ScriptedPlayfabClientTest, AnswersInAnyOrderAndCallbacksMayCallAgain) {
    ScriptedPlayfabClient client;
    int balance = -1;
    bool failed = false;
    client.AddUserVirtualCurrency(
        {"CN", 200},
        [&](const ModifyUserVirtualCurrencyResult&) {
            client.GetUserInventory({}, [&](const GetUserInventoryResult& result) { balance = result.VirtualCurrency.at("CN"); },
                                    {});
        },
        {});
    client.SubtractUserVirtualCurrency({"BL", 3}, {}, [&](const PlayFabError&) { failed = true; });

    ASSERT_EQ(client.OpenCount(), 2u);
    EXPECT_EQ(client.calls()[0].virtualCurrency, "CN");
    EXPECT_EQ(client.calls()[0].amount, 200);

    // The later call is answered first, and index 0 must still mean the first call afterwards.
    client.Fail(1, PlayFabError{});
    EXPECT_TRUE(failed);
    // This success callback starts an inventory call while Succeed is still running, so the list
    // of calls grows during the answer.
    client.Succeed(0, ModifyUserVirtualCurrencyResult{});
    const auto inventory = client.OldestOpen("GetUserInventory");
    ASSERT_TRUE(inventory.has_value());
    client.Succeed(*inventory, GetUserInventoryResult{{{"CN", 1200}}});
    EXPECT_EQ(balance, 1200);
    EXPECT_EQ(client.OpenCount(), 0u);
}

}  // namespace
