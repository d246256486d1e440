/*
 * Runs the game's own PlayfabHttpClient against a real BackendService in the same process, so a
 * disagreement between the two sides shows up as a failed call. Calls report through callbacks: a
 * test sends one or more, then lets PumpUntil drain the main-thread queue until a callback has
 * left its mark in a local variable. Login comes first, because the client needs it for the calls
 * that follow.
 */
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "emulator/BackendService.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/playfab/PlayfabHttpClient.h"

namespace {

using namespace std::chrono_literals;

// Gives up after five seconds, so a lost answer fails the test instead of hanging it. The
// condition is asked once more at the end, so an answer delivered by the last drain counts even if
// the deadline has passed.
bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        queue.Drain();
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

// The game's client and the local service agree on paths, envelopes, tickets and errors.
TEST(ClientAgainstServiceTest, LoginInventoryTransferAndRefusal) {
    BackendConfig config;
    config.titleId = "LBTEST";
    auto started = BackendService::Start(config);
    ASSERT_TRUE(started) << started.error().message;
    // The first star unwraps the result and the second the owning pointer. The reference is valid
    // only as long as started lives.
    BackendService& service = **started;
    MainThreadQueue queue;
    // Declared after the service and the queue, so it is destroyed before both.
    PlayfabHttpClient client(PlayfabSettings{service.address(), "LBTEST", 2000ms});

    std::optional<LoginResult> login;
    // No error callback is given: a refused login leaves the optional empty, and the wait below
    // then fails.
    client.LoginWithCustomID({"device-1", true, std::nullopt}, [&](const LoginResult& r) { login = r; }, {});
    ASSERT_TRUE(PumpUntil(queue, [&] { return login.has_value(); }));
    EXPECT_TRUE(login->NewlyCreated);
    EXPECT_TRUE(client.IsClientLoggedIn());

    bool added = false;
    client.AddUserVirtualCurrency({"CN", 25}, [&](const ModifyUserVirtualCurrencyResult&) { added = true; }, {});
    std::optional<PlayFabError> refused;
    // Sent without waiting for the add, so the two may finish in either order and the wait below
    // needs both.
    client.SubtractUserVirtualCurrency({"XX", 1}, {}, [&](const PlayFabError& e) { refused = e; });
    ASSERT_TRUE(PumpUntil(queue, [&] { return added && refused.has_value(); }));
    EXPECT_EQ(refused->ErrorCode, PlayFabErrorCode::InvalidVirtualCurrency);
    EXPECT_EQ(refused->HttpCode, 400);

    std::optional<GetUserInventoryResult> inventory;
    client.GetUserInventory({}, [&](const GetUserInventoryResult& r) { inventory = r; }, {});
    ASSERT_TRUE(PumpUntil(queue, [&] { return inventory.has_value(); }));
    // This config sets no deposits, so BL 5 and LV 1 are the defaults, and CN is exactly the 25
    // added. The refused XX must not appear.
    EXPECT_EQ(inventory->VirtualCurrency, (std::map<std::string, std::int32_t>{{"BL", 5}, {"CN", 25}, {"LV", 1}}));

    service.faults().Set(FaultSettings{{}, {}, {{"*", 1.0}}});
    std::optional<PlayFabError> unavailable;
    client.GetUserInventory({}, {}, [&](const PlayFabError& e) { unavailable = e; });
    ASSERT_TRUE(PumpUntil(queue, [&] { return unavailable.has_value(); }));
    EXPECT_EQ(unavailable->ErrorCode, PlayFabErrorCode::ServiceUnavailable);
}

// The parameter is the number of worker threads.
class FewWorkers : public testing::TestWithParam<int> {};

// A connection waiting for its next request holds no worker, so even one worker serves the game's start-up: the
// title data, currency and level requests it sends back to back on connections of their own.
TEST_P(FewWorkers, ServeTheGamesStartUpRequestsSentBackToBack) {
    BackendConfig config;
    config.titleId = "LBTEST";
    config.workerThreads = GetParam();
    auto started = BackendService::Start(config);
    ASSERT_TRUE(started) << started.error().message;
    MainThreadQueue queue;
    PlayfabHttpClient client(PlayfabSettings{(*started)->address(), "LBTEST", 2000ms});
    std::optional<LoginResult> login;
    client.LoginWithCustomID({"device-1", true, std::nullopt}, [&](const LoginResult& r) { login = r; }, {});
    ASSERT_TRUE(PumpUntil(queue, [&] { return login.has_value(); }));
    for (int round = 0; round < 3; ++round) {
        // Fresh counters for the round: all three calls go out before any answer is awaited.
        int answered = 0;
        int failed = 0;
        const auto fail = [&](const PlayFabError&) { ++failed; };
        client.GetTitleData(
            {}, [&](const GetTitleDataResult&) { ++answered; }, fail);
        client.GetUserInventory(
            {}, [&](const GetUserInventoryResult&) { ++answered; }, fail);
        client.AddUserVirtualCurrency(
            {"LV", 1}, [&](const ModifyUserVirtualCurrencyResult&) { ++answered; }, fail);
        // Counting failures too ends the wait as soon as all three calls have reported, instead of
        // running into the deadline after a refusal.
        ASSERT_TRUE(PumpUntil(queue, [&] { return answered + failed == 3; })) << "round " << round;
        EXPECT_EQ(failed, 0);
    }
}

// The names come out as 1Workers and 2Workers.
INSTANTIATE_TEST_SUITE_P(Workers, FewWorkers, testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "Workers"; });

}  // namespace
