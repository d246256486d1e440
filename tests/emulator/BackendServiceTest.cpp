/*
 * Runs a real BackendService inside the test process and calls it over HTTP on the port it
 * reports. A test typically starts its own service through StartService, logs a player in with
 * ServiceCaller and passes the ticket from that login to the later calls. Replies are checked for
 * their envelope, and balances are read back afterwards to prove what was or was not applied. The
 * tests cover logins, tickets, currency limits, parallel adds, restarts, title data and injected
 * failures.
 */
#include <fstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceCaller.h"
#include "emulator/BackendService.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;

constexpr const char* kTitle = "LBTEST";

// The deposits are the baseline for the balance checks: a new player opens with 100 CN and 1 LV,
// and later expectations are worked out from there.
BackendConfig TestConfig() {
    BackendConfig config;
    config.titleId = kTitle;
    config.country = "DE";
    config.initialDeposits = {{"CN", 100}, {"BL", 5}, {"LV", 1}};
    return config;
}

// Takes the config by value, so a test can start a second service from the same one. A failed
// start is recorded with ADD_FAILURE, since the ASSERT macros cannot be used in a function that
// returns a value.
std::unique_ptr<BackendService> StartService(BackendConfig config = TestConfig()) {
    auto service = BackendService::Start(std::move(config));
    if (!service) ADD_FAILURE() << service.error().message;
    return service ? std::move(service).value() : nullptr;
}

// Asks for the profile with its locations, which is how the tests see the configured country.
// CreateAccount is true, so the same body serves the first login and the repeated one.
json LoginBody(const std::string& customId) {
    return {{"TitleId", kTitle},
            {"CustomId", customId},
            {"CreateAccount", true},
            {"InfoRequestParameters", {{"GetPlayerProfile", true}, {"ProfileConstraints", {{"ShowLocations", true}}}}}};
}

// Expects the HTTP status to be repeated as code in the body. That does not hold for calls sent
// with X-ReportErrorAsSuccess, so those are checked by hand.
void ExpectError(const ServiceCaller::Reply& reply, int httpStatus, const char* error, int errorCode) {
    EXPECT_EQ(reply.httpStatus, httpStatus);
    EXPECT_EQ(reply.body["code"], httpStatus);
    EXPECT_EQ(reply.body["error"], error);
    EXPECT_EQ(reply.body["errorCode"], errorCode);
    EXPECT_TRUE(reply.body["errorMessage"].is_string());
    EXPECT_FALSE(reply.body.contains("data"));
}

TEST(BackendServiceTest, FirstLoginCreatesThePlayerAndASecondFindsIt) {
    const auto service = StartService();
    ServiceCaller caller(service->port());

    const auto first = caller.Call("LoginWithCustomID", LoginBody("device-a"));
    ASSERT_EQ(first.httpStatus, 200);
    const json& created = first.body["data"];
    EXPECT_EQ(created["NewlyCreated"], true);
    EXPECT_FALSE(created["InfoResultPayload"].contains("PlayerProfile"));  // none yet for a new player
    EXPECT_EQ(caller.Balance(created["SessionTicket"], "CN"), 100);

    const auto second = caller.Call("LoginWithCustomID", LoginBody("device-a"));
    ASSERT_EQ(second.httpStatus, 200);
    const json& found = second.body["data"];
    EXPECT_EQ(found["NewlyCreated"], false);
    // The player stays the same across logins while the ticket is issued anew.
    EXPECT_EQ(found["PlayFabId"], created["PlayFabId"]);
    EXPECT_NE(found["SessionTicket"], created["SessionTicket"]);
    EXPECT_EQ(found["InfoResultPayload"]["PlayerProfile"]["Locations"][0]["CountryCode"], "DE");

    const auto other = caller.Call("LoginWithCustomID", LoginBody("device-b"));
    EXPECT_NE(other.body["data"]["PlayFabId"], created["PlayFabId"]);
}

TEST(BackendServiceTest, LoginRefusals) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    // A wrong title and an absent one are told apart: the first gives InvalidTitleId, the second
    // InvalidParams like any other missing field here.
    ExpectError(caller.Call("LoginWithCustomID", {{"TitleId", "OTHER"}, {"CustomId", "x"}}), 400, "InvalidTitleId", 1004);
    ExpectError(caller.Call("LoginWithCustomID", {{"CustomId", "x"}}), 400, "InvalidParams", 1000);
    ExpectError(caller.Call("LoginWithCustomID", {{"TitleId", kTitle}}), 400, "InvalidParams", 1000);
    ExpectError(caller.Call("LoginWithCustomID", {{"TitleId", kTitle}, {"CustomId", "new"}, {"CreateAccount", false}}),
                400, "AccountNotFound", 1001);
}

TEST(BackendServiceTest, ALocationWithoutCountryWhenNoneIsConfigured) {
    BackendConfig config = TestConfig();
    config.country.clear();
    const auto service = StartService(config);
    ServiceCaller caller(service->port());
    // The first login only creates the player. Its reply has no profile yet, so the locations are
    // read from the second.
    caller.Call("LoginWithCustomID", LoginBody("device-a"));
    const auto again = caller.Call("LoginWithCustomID", LoginBody("device-a"));
    const json& locations = again.body["data"]["InfoResultPayload"]["PlayerProfile"]["Locations"];
    // The location entry itself must remain; only its CountryCode member is left out.
    ASSERT_EQ(locations.size(), 1u);
    EXPECT_FALSE(locations[0].contains("CountryCode"));
}

TEST(BackendServiceTest, MissingOrForgedTicketsAreRefused) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    const std::string real = caller.Login("device-a", kTitle);
    // With an empty ticket the three variants below would all collapse into the empty string and
    // test one case three times.
    ASSERT_FALSE(real.empty());
    const std::string forged(real.size(), 'a');
    // No ticket, a wrong one of the right length, and the real one short of its last character, so
    // neither a length check nor a prefix match is enough to pass.
    for (const std::string& ticket : {std::string(), forged, real.substr(0, real.size() - 1)}) {
        for (const char* call : {"GetUserInventory", "GetTitleData", "AddUserVirtualCurrency", "SubtractUserVirtualCurrency"}) {
            // One body serves all four calls. It is valid for the two currency calls, so the
            // ticket is the only ground for refusing them.
            const auto reply = caller.Call(call, {{"VirtualCurrency", "CN"}, {"Amount", 1}}, ticket);
            SCOPED_TRACE(call);
            ExpectError(reply, 401, "NotAuthenticated", 1074);
        }
    }
    EXPECT_EQ(caller.Balance(real, "CN"), 100);
}

TEST(BackendServiceTest, RefusedAmountsGetTheServiceErrorShapeAndChangeNothing) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    const std::string ticket = caller.Login("device-a", kTitle);
    // The numbers sit just outside what is allowed: 2147483648 and -2147483649 are one past either
    // end of 32 bits, and 18446744073709551615 would turn into -1 if cast to a signed 64-bit
    // value. 10.0 is refused although it is whole, because JSON parsing keeps it as a
    // floating-point number.
    const json refused[] = {-1, 1.5, 10.0, 2147483648LL, -2147483649LL, 18446744073709551615ULL, "12", nullptr, json::array()};
    for (const char* call : {"AddUserVirtualCurrency", "SubtractUserVirtualCurrency"}) {
        for (const json& amount : refused) {
            SCOPED_TRACE(std::string(call) + " " + amount.dump());
            const auto reply = caller.Call(call, {{"VirtualCurrency", "CN"}, {"Amount", amount}}, ticket);
            ExpectError(reply, 400, "InvalidParams", 1000);
            EXPECT_TRUE(reply.body["errorDetails"]["Amount"].is_array());
        }
    }
    // The amount is valid here, so the unknown currency gets its own error instead of
    // InvalidParams.
    ExpectError(caller.Add(ticket, "XX", 1), 400, "InvalidVirtualCurrency", 1051);
    EXPECT_EQ(caller.Balance(ticket, "CN"), 100);
}

TEST(BackendServiceTest, AddsAndSubtractsReportTheAppliedChangeAndStopAt32Bits) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    const std::string ticket = caller.Login("device-a", kTitle);
    struct Step {
        const char* call;
        std::int64_t amount;
        int balance;
        int change;
    };
    // The order matters, as a step starts from the balance the one before it left. After -50 +
    // 2147483647 = 2147483597 there is room for only 50 more, so adding 100 reports a change of 50
    // and the next add reports 0.
    const Step steps[] = {
        {"AddUserVirtualCurrency", 0, 100, 0},
        {"SubtractUserVirtualCurrency", 150, -50, -150},  // balances may go below zero
        {"AddUserVirtualCurrency", 2147483647, 2147483597, 2147483647},
        {"AddUserVirtualCurrency", 100, 2147483647, 50},  // beyond the top is dropped
        {"AddUserVirtualCurrency", 5, 2147483647, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.call) + " " + std::to_string(step.amount));
        const auto reply = caller.Call(step.call, {{"VirtualCurrency", "CN"}, {"Amount", step.amount}}, ticket);
        ASSERT_EQ(reply.httpStatus, 200);
        EXPECT_EQ(reply.body["data"]["Balance"], step.balance);
        EXPECT_EQ(reply.body["data"]["BalanceChange"], step.change);
    }
    EXPECT_EQ(caller.Balance(ticket, "CN"), 2147483647);
}

// Eight threads add 1 five hundred times, so the balance must end at 100 + 4000 = 4100. An add
// that overwrote another would leave it lower.
TEST(BackendServiceTest, ConcurrentAddsLoseNothing) {
    const auto service = StartService();
    const std::string ticket = ServiceCaller(service->port()).Login("device-a", kTitle);
    constexpr int kThreads = 8;
    constexpr int kAddsEach = 500;
    std::vector<std::thread> threads;
    // One slot per thread, so the counts need no lock. They are compared on the main thread after
    // the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. The other captures may be
        // references, as the threads are joined before those locals go away.
        threads.emplace_back([&, t] {
            ServiceCaller caller(service->port());
            for (int i = 0; i < kAddsEach; ++i) {
                if (caller.Add(ticket, "CN", 1).httpStatus != 200) ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(ServiceCaller(service->port()).Balance(ticket, "CN"), 100 + kThreads * kAddsEach);
}

TEST(BackendServiceTest, BalancesSurviveARestart) {
    const TempFolder folder;
    BackendConfig config = TestConfig();
    config.dataDir = folder.path();
    {
        // The enclosing block destroys this service before the next one starts, since a data
        // folder still in use by a running service is refused.
        const auto service = StartService(config);
        ServiceCaller caller(service->port());
        const std::string ticket = caller.Login("device-a", kTitle);
        ASSERT_EQ(caller.Add(ticket, "LV", 6).httpStatus, 200);
    }
    const auto restarted = StartService(config);
    ServiceCaller caller(restarted->port());
    const auto login = caller.Call("LoginWithCustomID", LoginBody("device-a"));
    EXPECT_EQ(login.body["data"]["NewlyCreated"], false);
    // 1 from the deposit plus 6 added. A player created afresh would have only 1.
    EXPECT_EQ(caller.Balance(login.body["data"]["SessionTicket"], "LV"), 7);
}

TEST(BackendServiceTest, TitleDataByKeyWithMissingKeysLeftOut) {
    const TempFolder folder;
    {
        // Tiers is text that happens to contain JSON, while Count is a real number, which shows
        // that it comes back as text.
        std::ofstream(folder / "title.json") << R"({"GameVersionChecker":"1.0.3","Tiers":"{\"Tier1\":{}}","Count":3})";
    }
    BackendConfig config = TestConfig();
    config.titleDataFile = folder / "title.json";
    const auto service = StartService(config);
    ServiceCaller caller(service->port());
    const std::string ticket = caller.Login("device-a", kTitle);

    const auto some = caller.Call("GetTitleData", {{"Keys", {"GameVersionChecker", "Nope"}}}, ticket);
    // The unknown key is dropped without an error. The extra parentheses keep the macro from
    // splitting its arguments at the comma inside the braces.
    EXPECT_EQ(some.body["data"]["Data"], (json{{"GameVersionChecker", "1.0.3"}}));
    // A request without Keys returns all the entries.
    const auto all = caller.Call("GetTitleData", json::object(), ticket);
    EXPECT_EQ(all.body["data"]["Data"].size(), 3u);
    EXPECT_EQ(all.body["data"]["Data"]["Count"], "3");  // values are always text
}

TEST(BackendServiceTest, InjectedFailuresRefuseBeforeAnyChange) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    const std::string ticket = caller.Login("device-a", kTitle);
    // A rate of 1.0 makes the failure certain, so the test does not depend on chance. The entry
    // names one call, which leaves the balance query below working.
    service->faults().Set(FaultSettings{{}, {}, {{"AddUserVirtualCurrency", 1.0}}});
    for (int i = 0; i < 5; ++i) ExpectError(caller.Add(ticket, "CN", 1), 503, "ServiceUnavailable", 1123);
    EXPECT_EQ(caller.Balance(ticket, "CN"), 100);  // other calls unaffected
    // Default settings replace the earlier ones on the running service, and adds succeed again
    // without a restart.
    service->faults().Set(FaultSettings{});
    EXPECT_EQ(caller.Add(ticket, "CN", 1).httpStatus, 200);
}

TEST(BackendServiceTest, ErrorsAsSuccessAndUnknownCalls) {
    const auto service = StartService();
    ServiceCaller caller(service->port());
    // Sent without a ticket: the header moves the refusal into the body, with HTTP 200 outside and
    // code 401 inside.
    const auto asSuccess = caller.Call("GetUserInventory", json::object(), {}, {{"X-ReportErrorAsSuccess", "true"}});
    EXPECT_EQ(asSuccess.httpStatus, 200);
    EXPECT_EQ(asSuccess.body["code"], 401);
    ExpectError(caller.Call("DeleteEverything", json::object()), 404, "InvalidRequest", 1071);

    // A plain HTTP client, because the body sent next is not JSON and ServiceCaller is given JSON
    // values.
    httplib::Client raw("127.0.0.1", service->port());
    const auto notJson = raw.Post("/Client/LoginWithCustomID", "{{{", "application/json");
    // The result is false when no response arrived, and it must not be dereferenced then.
    ASSERT_TRUE(notJson);
    EXPECT_EQ(notJson->status, 400);
    const auto health = raw.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(json::parse(health->body)["status"], "ok");
}

}  // namespace
