/*
 * Runs DurableAnalytics against a loopback S2sReceiver and checks that what the game reports
 * arrives in order and is not accepted twice. Reports go into a queue file in a temporary folder,
 * and a sender delivers them from there, so a later DurableAnalytics on the same file carries on
 * where the last one ended. Creating one also queues a session record, which is why the expected
 * counts are one higher than the reports made. Tests wait for accepted requests on the receiver's
 * side, or let the sender go out of scope and then read the queue file directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analyticssdk/DurableAnalytics.h"
#include "platform/analyticssdk/EventQueue.h"
#include "platform/analyticssdk/S2sReceiver.h"
#include "platform/analyticssdk/SingularAdData.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// Doubles as a search text: the first test looks for it in the captured log lines to show that the
// key is not logged.
constexpr const char* kKey = "sdk-key-5f3a9c";

using Request = S2sReceiver::Request;

AnalyticsSettings SendingTo(const std::string& endpoint) {
    AnalyticsSettings settings;
    settings.endpoint = endpoint;
    settings.sdkKey = kKey;
    settings.applicationId = "com.lanternbay.test";
    settings.appVersion = "1.0.3";
    // Retry waits start at 20 ms and are capped at 200 ms, so several attempts fit into the 400 ms
    // outage used below.
    settings.firstRetrySeconds = 0.02f;
    settings.maxRetrySeconds = 0.2f;
    settings.requestTimeoutSeconds = 2.0f;
    return settings;
}

// What the service was told, as "session:<install|launch>" or the event name.
std::vector<std::string> Story(const std::vector<Request>& requests) {
    std::vector<std::string> story;
    for (const Request& request : requests) {
        if (request.path == "/api/v1/launch") {
            // at() throws when the parameter is missing, so a launch request without it fails the
            // test instead of passing as a normal launch.
            story.push_back(request.params.at("install") == "true" ? "session:install" : "session:launch");
        } else {
            story.push_back(request.params.count("n") ? request.params.at("n") : "<no name>");
        }
    }
    return story;
}

// Reads the queue file through a separate EventQueue; callers first let their DurableAnalytics go
// out of scope. A file that cannot be opened gives an empty list, which the callers' checks do not
// accept.
std::vector<QueuedEvent> QueueOf(const TempFolder& folder) {
    auto queue = EventQueue::Open(folder / DurableAnalytics::kQueueFileName, {});
    return queue ? (*queue)->List().value() : std::vector<QueuedEvent>{};
}

// A port that nothing listens on until a receiver is started there.
int FreePort() {
    // The probe binds a port picked by the system and gives it up when it is destroyed on return,
    // so a later receiver can bind the same number.
    const S2sReceiver probe;
    return probe.port();
}

TEST(EventDelivery, EventsArriveInOrderWithTheServicesParameters) {
    TempFolder folder;
    S2sReceiver receiver;
    LogCapture log;
    {
        // The inner scope ends this run before the second one opens the same file, as a real
        // restart would.
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, SendingTo(receiver.endpoint()));
        analytics.Event("level_5_completed_lanternbay");
        analytics.Event("level_15_lanternbay");
        analytics.AdRevenue(SingularAdData("AppLovin", "USD", 0.01));
        // Four records: the session, two events and the ad revenue.
        const std::vector<Request> got = receiver.WaitForAccepted(4);
        ASSERT_EQ(Story(got), (std::vector<std::string>{"session:install", "level_5_completed_lanternbay",
                                                        "level_15_lanternbay", "__ADMON_USER_LEVEL_REVENUE__"}));
        for (const Request& request : got) {
            EXPECT_EQ(request.params.at("a"), kKey);
            EXPECT_EQ(request.params.at("p"), "PC");
            EXPECT_EQ(request.params.at("i"), "com.lanternbay.test");
            EXPECT_EQ(request.params.at("sdid"), got[0].params.at("sdid")) << "one device id per installation";
            EXPECT_FALSE(request.params.at("ve").empty());
            EXPECT_FALSE(request.params.at("umilisec").empty());
        }
        EXPECT_EQ(got[0].params.at("app_v"), "1.0.3");
        EXPECT_EQ(got[1].params.count("e"), 0u) << "plain events carry no attributes";
        const Request& revenue = got[3];
        // The amount travels twice, as text in its own parameter and as a number inside the JSON
        // attributes, and both are checked.
        EXPECT_EQ(revenue.params.at("amt"), "0.01");
        EXPECT_EQ(revenue.params.at("cur"), "USD");
        EXPECT_EQ(revenue.params.at("is_revenue_event"), "true");
        const nlohmann::json attributes = nlohmann::json::parse(revenue.params.at("e"));
        EXPECT_EQ(attributes.at("ad_platform"), "AppLovin");
        EXPECT_EQ(attributes.at("ad_currency"), "USD");
        EXPECT_DOUBLE_EQ(attributes.at("ad_revenue").get<double>(), 0.01);
    }
    // Same file, so the installation is already known and the fifth accepted request must be a
    // plain launch.
    DurableAnalytics again(folder / DurableAnalytics::kQueueFileName, SendingTo(receiver.endpoint()));
    EXPECT_EQ(Story(receiver.WaitForAccepted(5)).back(), "session:launch") << "only the first run is an install";
    for (const auto& line : log.lines) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
}

struct OutageCase {
    const char* name;
    bool listening;  // false: nothing answers on the port during the outage
    S2sReceiver::Reply failure;
};

class Outages : public testing::TestWithParam<OutageCase> {};

TEST_P(Outages, EverythingArrivesOnceInOrderAfterTheServiceIsBack) {
    TempFolder folder;
    const int port = FreePort();
    // Atomic because the judge reads it on the receiver's threads while the test thread changes
    // it. It is declared before the receiver and therefore outlives it.
    std::atomic<bool> down = true;
    const auto judge = [&](const Request&) { return down ? GetParam().failure : S2sReceiver::Reply{}; };
    std::unique_ptr<S2sReceiver> receiver;
    if (GetParam().listening) receiver = std::make_unique<S2sReceiver>(port, judge);

    DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName,
                               SendingTo("http://127.0.0.1:" + std::to_string(port)));
    std::vector<std::string> expected = {"session:install"};
    for (int i = 0; i < 8; ++i) {
        // Recorded before it is sent, so the expected list and the reports share one order.
        expected.push_back("event_" + std::to_string(i));
        analytics.Event(expected.back());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // several failed attempts
    if (receiver) {
        // With a receiver that answers with failures, one request would mean a single try, so at
        // least two prove a retry.
        EXPECT_GE(receiver->Received().size(), 2u) << "the sender kept retrying";
    }
    // Starts on the port the sender has been trying all along. In the case without a listener the
    // failure reply is the default "ok", so a request that slips in before the flag changes is
    // still accepted.
    if (!receiver) receiver = std::make_unique<S2sReceiver>(port, judge);
    down = false;

    const std::vector<Request> got = receiver->WaitForAccepted(expected.size());
    EXPECT_EQ(Story(got), expected);
    std::size_t acceptedTotal = 0;
    // Counts the raw requests, because WaitForAccepted already leaves out repeats of a client id
    // and would hide a double delivery. The expected total is 9: the session and 8 events.
    for (const Request& request : receiver->Received()) acceptedTotal += request.accepted ? 1 : 0;
    EXPECT_EQ(acceptedTotal, expected.size()) << "nothing accepted twice";
}

// The portal page comes with status 200 but without the service's answer, so the status alone must
// not count as delivery. The generated names become part of the test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Outages,
    testing::Values(OutageCase{"NothingListening", false, {}}, OutageCase{"ServiceUnavailable", true, {503, "busy"}},
                    OutageCase{"PortalPageWith200", true, {200, "<html>sign in to the wifi</html>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An error answer from the service itself is final, unlike the outages above: the record is
// dropped with the service's reason, and the ones behind it go on.
TEST(EventDelivery, ARejectedParameterIsDroppedAndLoggedWithoutBlockingTheRest) {
    TempFolder folder;
    LogCapture log;
    S2sReceiver receiver(0, [](const Request& request) {
        const bool bad = request.params.count("n") && request.params.at("n") == "bad_event";
        return bad ? S2sReceiver::Reply{200, R"({"status":"error","reason":"missing argument: e"})"}
                   : S2sReceiver::Reply{};
    });
    {
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, SendingTo(receiver.endpoint()));
        analytics.Event("before");
        analytics.Event("bad_event");
        analytics.Event("after");
        EXPECT_EQ(Story(receiver.WaitForAccepted(3)), (std::vector<std::string>{"session:install", "before", "after"}));
        // Session, "before", "bad_event" and "after" make four requests; a retry of the rejected
        // one would make five.
        EXPECT_EQ(receiver.Received().size(), 4u) << "the rejected record is not sent again";
    }
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "rejected \"bad_event\" (missing argument: e)"));
    bool droppedWithReason = false;
    // The dropped record stays in the file as history, with the reason as its note.
    for (const QueuedEvent& event : QueueOf(folder)) {
        if (event.name == "bad_event")
            droppedWithReason = event.state == QueuedState::Dropped && event.note == "missing argument: e";
    }
    EXPECT_TRUE(droppedWithReason);
}

TEST(EventDelivery, EventsOfAKilledGameAreDeliveredAfterTheRestart) {
    TempFolder folder;
    constexpr int kEvents = 40;
    S2sReceiver receiver(0, [](const Request&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow service: the kill lands mid-queue
        return S2sReceiver::Reply{};
    });
    // Made before the child starts, so the killed run and the restarted one use the same endpoint
    // and settings.
    const AnalyticsSettings settings = SendingTo(receiver.endpoint());
    ChildProcess child([&](int notifyFd) {
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, settings);
        for (int i = 0; i < kEvents; ++i) analytics.Event("event_" + std::to_string(i));
        // Signals only after all 40 Event calls have returned, so the kill tests events that were
        // already reported.
        ChildProcess::Notify(notifyFd);
        // Keeps the child alive until it is killed, so the analytics object never gets an orderly
        // shutdown.
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForSignal());
    child.Kill();
    child.Wait();
    // The full load is 41 records, the session and 40 events; fewer accepted means some were still
    // waiting at the kill.
    EXPECT_LT(receiver.Accepted().size(), static_cast<std::size_t>(kEvents + 1)) << "the kill came before the end";

    DurableAnalytics restarted(folder / DurableAnalytics::kQueueFileName, settings);
    std::vector<std::string> expected = {"session:install"};
    for (int i = 0; i < kEvents; ++i) expected.push_back("event_" + std::to_string(i));
    // The restarted run queues its own session behind the leftovers, so it comes last.
    expected.push_back("session:launch");
    EXPECT_EQ(Story(receiver.WaitForAccepted(expected.size())), expected);
    // A request may have been answered just before the kill without being marked as sent. It then
    // goes out again under the same client id, so 42 expected records allow at most 43 requests.
    EXPECT_LE(receiver.Received().size(), expected.size() + 1) << "at most the request in flight is resent";
}

TEST(EventQueueing, WithoutAnEndpointEverythingStaysQueued) {
    TempFolder folder;
    {
        // Default settings have no endpoint, so nothing is delivered and each record must still be
        // pending when the file is read.
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, AnalyticsSettings{});
        analytics.Event("SpinWheel_lanternbay");
        analytics.AdRevenue(SingularAdData("AppLovin", "USD", 0.02));
    }
    const std::vector<QueuedEvent> queued = QueueOf(folder);
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0].kind, QueuedKind::Session);
    EXPECT_EQ(queued[1].name, "SpinWheel_lanternbay");
    EXPECT_EQ(queued[2].kind, QueuedKind::AdRevenue);
    EXPECT_EQ(queued[2].revenue, "0.02");
    for (const QueuedEvent& event : queued) EXPECT_EQ(event.state, QueuedState::Pending);
}

struct BadRevenueCase {
    const char* name;
    SingularAdData data;
};

class BadRevenue : public testing::TestWithParam<BadRevenueCase> {};

// The session queued on creation is the one record left, which also shows that the queue itself
// was working.
TEST_P(BadRevenue, IsNotQueued) {
    TempFolder folder;
    LogCapture log;
    {
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, AnalyticsSettings{});
        analytics.AdRevenue(GetParam().data);
    }
    EXPECT_EQ(QueueOf(folder).size(), 1u) << "only the session";
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "ad revenue report dropped"));
}

// Each case spoils one field and keeps the other two valid, so a missing check cannot hide behind
// another.
INSTANTIATE_TEST_SUITE_P(Reports, BadRevenue,
                         testing::Values(BadRevenueCase{"NoFigureFromTheNetwork", {"AppLovin", "USD", -1.0}},
                                         BadRevenueCase{"NoCurrency", {"AppLovin", "", 0.01}},
                                         BadRevenueCase{"NoPlatform", {"", "USD", 0.01}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
