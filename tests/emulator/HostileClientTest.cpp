#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "RawConnection.h"
#include "ServiceCaller.h"
#include "emulator/BackendService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "LBHOSTILE";
constexpr int kOpeningCoins = 100;
/// How long a test waits for what must happen; a loaded machine may take long, a sound service never this long.
constexpr auto kPatience = 5000ms;

BackendConfig HostileConfig() {
    BackendConfig config;
    config.titleId = kTitle;
    config.initialDeposits = {{"CN", kOpeningCoins}, {"BL", 5}, {"LV", 1}};
    return config;
}

/// The real service on loopback with one logged-in player, and what a test needs to attack it.
class HostileClientTest : public testing::Test {
protected:
    void Start(BackendConfig config = HostileConfig()) {
        auto started = BackendService::Start(std::move(config));
        ASSERT_TRUE(started) << started.error().message;
        service = std::move(started).value();
        ticket = ServiceCaller(service->port()).Login("device-a", kTitle);
        ASSERT_FALSE(ticket.empty());
    }
    int Coins() { return ServiceCaller(service->port()).Balance(ticket, "CN"); }
    std::string AddHead(std::string_view framing) const {
        return "POST /Client/AddUserVirtualCurrency HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
               "X-Authorization: " +
               ticket + "\r\n" + std::string(framing) + "\r\n";
    }
    /// The status of the first final answer in `answer`, past any "100 Continue"; 0 for none.
    static int FinalStatus(std::string_view answer) {
        constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        while (answer.starts_with(kContinue)) answer.remove_prefix(kContinue.size());
        return answer.starts_with("HTTP/1.1 ") ? std::stoi(std::string(answer.substr(9, 3))) : 0;
    }
    /// The status of the first final answer on the connection, 0 for none within the patience.
    static int StatusOf(RawConnection& connection) { return FinalStatus(connection.ReceiveAnswers(1, kPatience)); }
    /// Whether a call through `caller` is answered 200 within the patience, asked again while it is turned away:
    /// the service counts a connection closed just before until it has seen it go.
    bool ServedWithin(ServiceCaller& caller) {
        const auto deadline = Clock::now() + kPatience;
        for (;;) {
            const ServiceCaller::Reply reply = caller.Call("GetUserInventory", nlohmann::json::object(), ticket);
            if (reply.httpStatus == 200) return reply.body["data"]["VirtualCurrency"]["CN"] == kOpeningCoins;
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
    }

    std::unique_ptr<BackendService> service;
    std::string ticket;
};

constexpr std::string_view kAddFive = R"({"VirtualCurrency":"CN","Amount":5})";

struct MalformedCase {
    const char* name;
    std::string framing;  ///< headers after the common ones, each ending in CRLF
    std::string body;
    int status;
};

class MalformedRequest : public HostileClientTest, public testing::WithParamInterface<MalformedCase> {};

// Each is refused with the status that says why, and the add it carries is not applied.
TEST_P(MalformedRequest, IsRefusedAndChangesNothing) {
    Start();
    RawConnection connection(service->port());
    ASSERT_TRUE(connection.connected());
    connection.Send(AddHead(GetParam().framing) + GetParam().body);
    EXPECT_EQ(StatusOf(connection), GetParam().status);
    EXPECT_EQ(Coins(), kOpeningCoins);
}

std::string Length(std::size_t bytes) { return "Content-Length: " + std::to_string(bytes) + "\r\n"; }
const std::string kNulThenJunk = std::string(kAddFive) + std::string(1, '\0') + "junk";
const std::string kTwoObjects = std::string(kAddFive) + R"( {"Amount":9})";

INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequest,
    testing::Values(
        MalformedCase{"NulThenJunkAfterTheBody", Length(kNulThenJunk.size()), kNulThenJunk, 400},
        MalformedCase{"TwoObjects", Length(kTwoObjects.size()), kTwoObjects, 400},
        MalformedCase{"LengthPastTheLimit", Length(50 << 20), "", 413},
        MalformedCase{"HeadPastItsLimit", "X-Padding: " + std::string(20000, 'a') + "\r\n" + Length(kAddFive.size()),
                      std::string(kAddFive), 431},
        MalformedCase{"TwoLengths", Length(kAddFive.size()) + Length(kAddFive.size()), std::string(kAddFive), 400},
        MalformedCase{"LengthAndChunks", Length(kAddFive.size()) + "Transfer-Encoding: chunked\r\n",
                      "23\r\n" + std::string(kAddFive) + "\r\n0\r\n\r\n", 400},
        MalformedCase{"OtherCoding", "Transfer-Encoding: gzip\r\n", std::string(kAddFive), 501},
        MalformedCase{"ChunkSizeNotHex", "Transfer-Encoding: chunked\r\n", "zz\r\n", 400},
        MalformedCase{"ChunkWithoutItsEnd", "Transfer-Encoding: chunked\r\n", "3\r\nabcXY", 400}),
    [](const auto& info) { return std::string(info.param.name); });

struct WellFormedCase {
    const char* name;
    std::string framing;
    std::vector<std::string> pieces;  ///< sent one after another, each after a short pause
    bool toldToContinue = false;      ///< the service says "100 Continue" before the body
};

class WellFormedRequest : public HostileClientTest, public testing::WithParamInterface<WellFormedCase> {};

// However a good request is framed or split, it is answered once and applied once.
TEST_P(WellFormedRequest, IsAppliedOnce) {
    Start();
    RawConnection connection(service->port());
    const std::vector<std::string>& pieces = GetParam().pieces;
    connection.Send(AddHead(GetParam().framing));
    for (const std::string& piece : pieces) {
        std::this_thread::sleep_for(20ms);
        connection.Send(piece);
    }
    const std::string answer = connection.ReceiveAnswers(1, kPatience);
    EXPECT_EQ(FinalStatus(answer), 200) << answer;
    EXPECT_EQ(answer.starts_with("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200"), GetParam().toldToContinue) << answer;
    EXPECT_EQ(Coins(), kOpeningCoins + 5);
}

INSTANTIATE_TEST_SUITE_P(Requests, WellFormedRequest,
                         testing::Values(WellFormedCase{"ByLength", Length(kAddFive.size()), {std::string(kAddFive)}},
                                         WellFormedCase{"AByteAtATime",
                                                        Length(kAddFive.size()),
                                                        {"{", "\"VirtualCurrency\"", ":\"CN\",", "\"Amount\":5}"}},
                                         WellFormedCase{"InChunks",
                                                        "Transfer-Encoding: chunked\r\n",
                                                        {"10\r\n{\"VirtualCurrenc",
                                                         "\r\n13;note=x\r\ny\":\"CN\",\"Amount\":5}\r\n", "0\r\n\r\n"}},
                                         WellFormedCase{"AfterAskingToContinue",
                                                        Length(kAddFive.size()) + "Expect: 100-continue\r\n",
                                                        {std::string(kAddFive)},
                                                        true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileClientTest, PipelinedRequestsAreAnsweredInOrder) {
    Start();
    RawConnection connection(service->port());
    const std::string add = AddHead(Length(kAddFive.size())) + std::string(kAddFive);
    connection.Send(add + add + add);
    const std::string answers = connection.ReceiveAnswers(3, kPatience);
    std::size_t count = 0;
    for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
         at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << answers;
    EXPECT_EQ(Coins(), kOpeningCoins + 15);
}

// A chunked body has no length to check up front: it is refused once it passes the limit, while it still arrives,
// and the service keeps only what one request may hold.
TEST_F(HostileClientTest, AChunkedBodyPastTheLimitIsRefusedWhileItArrives) {
    Start();
    RawConnection connection(service->port());
    ASSERT_TRUE(connection.Send(AddHead("Transfer-Encoding: chunked\r\n")));
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    std::size_t sent = 0;
    while (sent < (64u << 20) && !connection.Answered(0ms) && connection.Send(chunk)) sent += 0x10000;
    EXPECT_EQ(StatusOf(connection), 413);
    EXPECT_LT(sent, 8u << 20) << "the refusal came only after " << sent << " bytes";
    EXPECT_EQ(Coins(), kOpeningCoins);
}

// Slow and silent clients hold no worker: with 200 of them open, among them a worker's worth trickling a byte at a
// time, every other call is still answered at once. Held up, each call took seconds or timed out; the typical call
// is what is held to 100 ms, as one call on a loaded machine may wait for a processor.
TEST_F(HostileClientTest, TwoHundredSlowClientsDoNotHoldUpTheOthers) {
    BackendConfig config = HostileConfig();
    config.workerThreads = 4;
    Start(config);
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service->port()));
        ASSERT_TRUE(slow.back()->connected());
        if (i % 2 == 0) slow.back()->Send("POST /Client/GetUserInventory HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        while (!done) {
            for (int i = 0; i < 72; i += 2) slow[static_cast<std::size_t>(i)]->Send("X");
            std::this_thread::sleep_for(20ms);
        }
    });
    ServiceCaller caller(service->port());
    std::vector<Clock::duration> took;
    for (int call = 0; call < 21; ++call) {
        const auto start = Clock::now();
        EXPECT_EQ(caller.Add(ticket, "CN", 1).httpStatus, 200);
        took.push_back(Clock::now() - start);
        const std::string fresh = ServiceCaller(service->port()).Login("device-b", kTitle);
        EXPECT_FALSE(fresh.empty()) << "a new client logs in";
    }
    done = true;
    trickle.join();
    std::sort(took.begin(), took.end());
    const auto inMs = [](Clock::duration duration) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    };
    EXPECT_LT(took[took.size() / 2], 100ms) << "the median call took " << inMs(took[took.size() / 2]) << " ms";
    EXPECT_LT(took.back(), 1000ms) << "the slowest call took " << inMs(took.back()) << " ms";
}

TEST_F(HostileClientTest, IdleAndTricklingConnectionsAreClosedOnTime) {
    BackendConfig config = HostileConfig();
    config.idleTimeout = 300ms;
    config.requestTimeout = 500ms;
    Start(config);
    RawConnection silent(service->port());
    RawConnection trickling(service->port());
    // Well short of the defaults (10 s and 15 s), so only the timeouts set here can close them in time.
    const auto deadline = Clock::now() + kPatience;
    bool trickleClosed = false;
    while (!trickleClosed && Clock::now() < deadline)
        trickleClosed = !trickling.Send("P") || trickling.ClosedWithin(50ms);
    EXPECT_TRUE(trickleClosed) << "a request still arriving after its time is cut off";
    EXPECT_TRUE(silent.ClosedWithin(kPatience)) << "a connection that says nothing is closed";
    EXPECT_EQ(Coins(), kOpeningCoins) << "a new connection is served as before";
}

TEST_F(HostileClientTest, AConnectionPastTheCapIsTurnedAwayAndTheOthersAreServed) {
    BackendConfig config = HostileConfig();
    config.maxConnections = 8;
    Start(config);
    // Each held connection has been answered on and stays open, so the service counts all eight.
    std::vector<std::unique_ptr<ServiceCaller>> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<ServiceCaller>(service->port()));
        ASSERT_TRUE(ServedWithin(*held.back())) << "connection " << i + 1 << " of the cap";
    }
    RawConnection oneTooMany(service->port());
    EXPECT_EQ(StatusOf(oneTooMany), 503);
    held.pop_back();
    ServiceCaller next(service->port());
    EXPECT_TRUE(ServedWithin(next)) << "a connection is served again once one has closed";
}

// Stopping takes moments whatever the clients do: a call waiting out a long latency is cut short, trickling
// clients are dropped, and every add answered before is kept.
TEST_F(HostileClientTest, StopEndsWithinMomentsAndKeepsWhatItAcknowledged) {
    const TempFolder folder;
    BackendConfig config = HostileConfig();
    config.dataDir = folder.path();
    Start(config);
    ServiceCaller caller(service->port());
    for (int i = 0; i < 10; ++i) ASSERT_EQ(caller.Add(ticket, "CN", 1).httpStatus, 200);
    service->faults().Set(FaultSettings{60s, {}, {}});
    std::thread waiting([&] { ServiceCaller(service->port()).Add(ticket, "CN", 1000); });
    std::vector<std::unique_ptr<RawConnection>> trickling;
    for (int i = 0; i < 100; ++i) {
        trickling.push_back(std::make_unique<RawConnection>(service->port()));
        trickling.back()->Send("POST /Client/GetUserInventory HTTP/1.1\r\nX-Slow: ");
    }
    // Time for the waiting call to reach its latency; what is checked below holds whether it has or not.
    std::this_thread::sleep_for(200ms);
    const auto start = Clock::now();
    service->Stop();
    const auto took = Clock::now() - start;
    waiting.join();
    EXPECT_LT(took, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    service.reset();
    auto restarted = BackendService::Start(config);
    ASSERT_TRUE(restarted) << restarted.error().message;
    ServiceCaller again((*restarted)->port());
    EXPECT_EQ(again.Balance(again.Login("device-a", kTitle), "CN"), kOpeningCoins + 10);
}

TEST_F(HostileClientTest, ASecondServiceOnTheSameFolderIsRefused) {
    const TempFolder folder;
    BackendConfig config = HostileConfig();
    config.dataDir = folder.path();
    Start(config);
    const auto second = BackendService::Start(config);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, BackendService::kFolderInUse);
    EXPECT_NE(second.error().message.find("in use by another running program"), std::string::npos)
        << second.error().message;
    service.reset();
    EXPECT_TRUE(BackendService::Start(config)) << "the folder is free once the first has stopped";
}

struct BindCase {
    const char* name;
    const char* bind;
    bool warned;
};

class BindAddress : public testing::TestWithParam<BindCase> {};

// The service says where it really listens and warns when other machines can reach it; clients on this machine
// still reach it on loopback.
TEST_P(BindAddress, IsReportedAsItIs) {
    LogCapture log;
    BackendConfig config = HostileConfig();
    config.bindAddress = GetParam().bind;
    auto started = BackendService::Start(config);
    ASSERT_TRUE(started) << started.error().message;
    const BackendService& service = **started;
    EXPECT_EQ(service.listeningOn(), std::string(GetParam().bind) + ":" + std::to_string(service.port()));
    EXPECT_EQ(log.Contains(Log::Level::Warn, "other machines can reach"), GetParam().warned);
    EXPECT_FALSE(ServiceCaller(service.port()).Login("device-a", kTitle).empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, BindAddress,
                         testing::Values(BindCase{"Loopback", "127.0.0.1", false},
                                         BindCase{"EveryAddress", "0.0.0.0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
