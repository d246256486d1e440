/*
 * Runs the HTTP client against real loopback servers and checks what comes back through its
 * callbacks. Each test starts a call and then pumps the main-thread queue until a callback has
 * filled an Outcome or a flag, because replies are delivered only while that queue is drained. A
 * server's handler decides the answer, its delay and its status, and the server remembers the path
 * and ticket it was sent. The queue is declared before the client, so it is destroyed after it.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "platform/device/MainThreadQueue.h"
#include "platform/playfab/PlayfabHttpClient.h"
#include "support/PlayfabLoopbackServer.h"

namespace {

using namespace std::chrono_literals;

/// Drains the queue until `done` holds or the time is up.
bool PumpUntil(MainThreadQueue& queue, const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so something delivered by the last drain still
    // counts. A false return therefore means that it had not happened after that drain either.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.Drain();
        // Gives the server and client threads time to run between drains instead of spinning.
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

/// A loopback port that was free a moment ago and has nobody listening on it.
int UnusedPort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves the port at 0, which makes bind pick a free one; getsockname then
    // reads back which port it was. The socket never listens, and it is closed before the number
    // is used.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    // The kernel stores the port in network byte order, so it has to be turned round before it
    // goes into a URL.
    return ntohs(address.sin_port);
}

PlayfabSettings SettingsFor(const std::string& address, std::chrono::milliseconds timeout = 2s) {
    return PlayfabSettings{address, "LB01", timeout};
}

// Collects whichever callback fires. While both fields are empty the call is still open, which is
// what done() tests.
struct Outcome {
    std::optional<GetUserInventoryResult> result;
    std::optional<PlayFabError> error;
    bool done() const { return result || error; }
};

// Both callbacks hold a reference to the outcome, so it must stay alive until one has run or the
// client is gone.
void AskInventory(PlayfabClient& client, Outcome& outcome) {
    client.GetUserInventory(
        {}, [&outcome](const GetUserInventoryResult& result) { outcome.result = result; },
        [&outcome](const PlayFabError& error) { outcome.error = error; });
}

// The same inventory call is made before and after the login, so the ticket is the only thing that
// should differ between the two requests.
TEST(PlayfabHttpClientTest, LoginHoldsTheTicketAndSendsItWithLaterCalls) {
    PlayfabLoopbackServer server([](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/Client/LoginWithCustomID") {
            PlayfabLoopbackServer::Reply(response,
                                         R"({"PlayFabId":"P1","SessionTicket":"secret-ticket","NewlyCreated":true})");
        } else {
            PlayfabLoopbackServer::Reply(response, R"({"Inventory":[],"VirtualCurrency":{"CN":7,"BL":5,"LV":1}})");
        }
    });
    MainThreadQueue queue;
    PlayfabHttpClient client(SettingsFor(server.address()));

    // Only the end of this call matters, not its result: it gives the server a request to record,
    // and that request must carry no ticket.
    Outcome before;
    AskInventory(client, before);
    ASSERT_TRUE(PumpUntil(queue, [&] { return before.done(); }));
    EXPECT_FALSE(server.ticket().has_value());

    std::optional<LoginResult> login;
    client.LoginWithCustomID({"device-1", true, std::nullopt}, [&](const LoginResult& result) { login = result; }, {});
    // Starting a login is not yet being logged in; the state may change only with the reply, and
    // nothing has drained the queue since the call.
    EXPECT_FALSE(client.IsClientLoggedIn());
    ASSERT_TRUE(PumpUntil(queue, [&] { return login.has_value(); }));
    EXPECT_EQ(server.path(), "/Client/LoginWithCustomID");
    EXPECT_TRUE(client.IsClientLoggedIn());

    Outcome after;
    AskInventory(client, after);
    ASSERT_TRUE(PumpUntil(queue, [&] { return after.done(); }));
    ASSERT_TRUE(after.result.has_value());
    EXPECT_EQ(after.result->VirtualCurrency.at("CN"), 7);
    EXPECT_EQ(server.path(), "/Client/GetUserInventory");
    // The server keeps the ticket as an optional, so this also fails when none was sent.
    EXPECT_EQ(server.ticket(), "secret-ticket");
}

TEST(PlayfabHttpClientTest, RepliesArriveOnlyThroughTheMainThreadQueue) {
    PlayfabLoopbackServer server([](const httplib::Request&, httplib::Response& response) {
        PlayfabLoopbackServer::Reply(response, R"({"VirtualCurrency":{"CN":1}})");
    });
    MainThreadQueue queue;
    PlayfabHttpClient client(SettingsFor(server.address()));
    std::atomic<bool> called{false};
    std::thread::id calledOn;
    client.GetUserInventory(
        {},
        [&](const GetUserInventoryResult&) {
            // The thread id is stored before the atomic flag, so whoever sees the flag set can
            // also read a finished id.
            calledOn = std::this_thread::get_id();
            called = true;
        },
        {});
    std::this_thread::sleep_for(200ms);  // the reply is in by now, but waits for a drain
    EXPECT_FALSE(called);
    ASSERT_TRUE(PumpUntil(queue, [&] { return called.load(); }));
    // PumpUntil drains on the test's own thread, so that is where the callback must have run.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST(PlayfabHttpClientTest, FailuresBecomeErrorsWithAMessage) {
    struct Case {
        const char* what;
        std::function<void(httplib::Response&)> answer;
        int expectedCode;
    };
    const Case cases[] = {
        {"an HTML error page", [](httplib::Response& r) { r.status = 502; r.set_content("<html/>", "text/html"); },
         PlayFabErrorCode::JsonParseError},
        {"the service's error", [](httplib::Response& r) {
             r.status = 401;
             r.set_content(R"({"code":401,"status":"Unauthorized","error":"NotAuthenticated","errorCode":1074,
                 "errorMessage":"This API method does not allow anonymous callers."})", "application/json");
         }, PlayFabErrorCode::NotAuthenticated},
        {"a reply slower than the timeout", [](httplib::Response& r) {
             // Sleeps well past the 300 ms timeout these clients are given, so the valid reply
             // that follows comes too late to count.
             std::this_thread::sleep_for(800ms);
             PlayfabLoopbackServer::Reply(r, R"({"VirtualCurrency":{"CN":1}})");
         }, PlayFabErrorCode::ConnectionError},
    };
    for (const Case& c : cases) {
        // Each case gets its own server, queue and client, so a late answer from one cannot leak
        // into the next.
        PlayfabLoopbackServer server(
            [&c](const httplib::Request&, httplib::Response& response) { c.answer(response); });
        MainThreadQueue queue;
        PlayfabHttpClient client(SettingsFor(server.address(), 300ms));
        Outcome outcome;
        AskInventory(client, outcome);
        ASSERT_TRUE(PumpUntil(queue, [&] { return outcome.done(); })) << c.what;
        EXPECT_FALSE(outcome.result.has_value()) << c.what;
        ASSERT_TRUE(outcome.error.has_value()) << c.what;
        EXPECT_EQ(outcome.error->ErrorCode, c.expectedCode) << c.what;
        EXPECT_FALSE(outcome.error->ErrorMessage.empty()) << c.what;
    }
}

TEST(PlayfabHttpClientTest, NobodyListeningIsAConnectionError) {
    const int closedPort = UnusedPort();
    MainThreadQueue queue;
    PlayfabHttpClient client(SettingsFor("http://127.0.0.1:" + std::to_string(closedPort)));
    Outcome outcome;
    AskInventory(client, outcome);
    ASSERT_TRUE(PumpUntil(queue, [&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->ErrorCode, PlayFabErrorCode::ConnectionError);
    // Leaving out the first letter lets the message say either "Connect" or "connect".
    EXPECT_NE(outcome.error->ErrorMessage.find("onnect"), std::string::npos) << outcome.error->ErrorMessage;
}

TEST(PlayfabHttpClientTest, AnHttpsCallToAPeerWithoutTlsFails) {
    // The TLS handshake fails against a plain-HTTP peer: the call must end in an error, never in a success.
    PlayfabLoopbackServer server(
        [](const httplib::Request&, httplib::Response& response) { PlayfabLoopbackServer::Reply(response, "{}"); });
    MainThreadQueue queue;
    // Cuts the four characters of "http" and puts "https" in front, which keeps the host and port
    // of the running server.
    const std::string https = "https" + server.address().substr(4);
    PlayfabHttpClient client(SettingsFor(https));
    Outcome outcome;
    AskInventory(client, outcome);
    ASSERT_TRUE(PumpUntil(queue, [&] { return outcome.done(); }));
    EXPECT_TRUE(outcome.error.has_value());
}

TEST(PlayfabHttpClientTest, ACallOpenWhenTheClientGoesNeverCallsBack) {
    PlayfabLoopbackServer server([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(100ms);
        PlayfabLoopbackServer::Reply(response, R"({"VirtualCurrency":{}})");
    });
    MainThreadQueue queue;
    // Declared outside the client's block, so it outlives the client and can still be watched for
    // a late callback.
    Outcome outcome;
    {
        PlayfabHttpClient client(SettingsFor(server.address()));
        AskInventory(client, outcome);
    }
    // Here running out of time is the pass. The server answers after 100 ms, so 400 ms of pumping
    // would show a callback that survived its client.
    EXPECT_FALSE(PumpUntil(queue, [&] { return outcome.done(); }, 400ms));
}

}  // namespace
