/*
 * Runs the HTTP client against a real server on the loopback address and checks results, error
 * codes, timeouts, cancellation and certificate checks. A request is started on the test thread,
 * its result is posted to the main thread queue, and the recording callback runs when the test
 * drains that queue. The fixture therefore owns a queue and a server for the whole test, while
 * clients are made inside the test body and go away before both. The TLS fixture adds a second
 * server with a self-signed certificate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// A loopback server with the answers the tests need. `/slow` holds its answer until the test ends.
class LoopbackServer {
public:
    // All routes are registered before the server starts to listen, so no request can meet a
    // half-built server. The parameter hides the member of the same name and is empty after the
    // move, hence the explicit this-> throughout.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server(std::move(server)) {
        // Kept-alive connections each hold a worker; enough of them for every request a test has in flight.
        this->server->new_task_queue = [] { return new httplib::ThreadPool(32); };
        this->server->Get("/ok", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("coins are falling", "text/plain");
        });
        this->server->Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such page", "text/plain");
        });
        this->server->Get("/redirect",
                          [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/ok"); });
        // Leads from an accepted scheme to a local file, to show that the target of a redirect is
        // checked as well as the first address.
        this->server->Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd");
        });
        this->server->Get("/big", [](const httplib::Request&, httplib::Response& response) {
            // 3 << 20 is 3,145,728 bytes, enough to exceed the size the client accepts.
            response.set_content(std::string(std::size_t{3} << 20, 'x'), "text/plain");
        });
        this->server->Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex);
            // The condition is tested before sleeping and after each wake-up, so neither an early
            // release nor a spurious wake-up goes wrong.
            released.wait(lock, [this] { return release; });
            response.set_content("late", "text/plain");
        });
        // Binding happens here and not on the server thread, so the port number is known before
        // the constructor returns. The system picks a free port, which lets test runs share a
        // machine.
        port = this->server->bind_to_any_port("127.0.0.1");
        // The thread uses members declared after it, such as the mutex. That works because it
        // starts in the constructor body, when all members exist.
        thread = std::thread([this] { this->server->listen_after_bind(); });
        while (!this->server->is_running()) std::this_thread::sleep_for(1ms);
    }
    // The order matters: a handler still waiting in /slow would keep its worker busy, and the join
    // would then wait for it. So the handlers are released first, then the server is stopped, then
    // its thread is joined.
    ~LoopbackServer() {
        {
            const std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server->stop();
        thread.join();
    }

    // The host can be replaced to reach the same server under a name its certificate does not
    // cover.
    std::string Url(const std::string& scheme, const std::string& path, const std::string& host = "127.0.0.1") const {
        return scheme + "://" + host + ":" + std::to_string(port) + path;
    }

private:
    std::unique_ptr<httplib::Server> server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

class HttpClientTest : public testing::Test {
protected:
    // Drains the queue, as the frame loop does, until `count` results came or a generous limit passes.
    void DrainUntil(const std::size_t count) {
        // The limit only bounds a failing run; a passing one leaves the loop as soon as the
        // results are in.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (results.size() < count && std::chrono::steady_clock::now() < limit) {
            queue.Drain();
            std::this_thread::sleep_for(2ms);
        }
    }

    // Callbacks run inside a drain on the test thread, so the two vectors need no lock. The
    // callback holds a pointer to the fixture and must not run after the fixture is gone.
    HttpClient::Callback Record() {
        return [this](const Result<HttpResponse>& result) {
            results.push_back(result);
            threads.push_back(std::this_thread::get_id());
        };
    }

    // Makes one request look synchronous by counting from the results already present, so it can
    // be called repeatedly in a test. It expects no other request to be in flight, since it
    // returns whichever result came last.
    Result<HttpResponse> Fetch(HttpClient& client, const std::string& url, std::chrono::milliseconds timeout = 5s) {
        const std::size_t before = results.size();
        client.Get(url, timeout, Record());
        DrainUntil(before + 1);
        // The code -1 marks a result that never arrived and keeps it apart from the client's own
        // error codes, which the tests compare exactly.
        if (results.size() != before + 1) return Fail(-1, "no result delivered");
        return results.back();
    }

    // Success maps to 0, so a request that was wrongly answered also fails a comparison with an
    // expected error code.
    static int CodeOf(const Result<HttpResponse>& result) { return result.ok() ? 0 : result.error().code; }

    // Declared first and so destroyed last among these members; it exists before any client is
    // made.
    MainThreadQueue queue;
    LoopbackServer server{std::make_unique<httplib::Server>()};
    std::vector<Result<HttpResponse>> results;
    std::vector<std::thread::id> threads;
};

TEST_F(HttpClientTest, DeliversTheAnswerOnTheMainThreadAtADrain) {
    HttpClient client;
    EXPECT_EQ(HttpClient::Current(), &client);
    client.Get(server.Url("http", "/ok"), 5s, Record());
    // Long enough for the loopback answer to arrive, so an early callback would have had its
    // chance to run.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(results.empty()) << "nothing runs outside the frame loop's drain";

    DrainUntil(1);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].ok()) << results[0].error().message;
    EXPECT_EQ(results[0]->status, 200);
    EXPECT_EQ(results[0]->body, "coins are falling");
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST_F(HttpClientTest, AnyStatusIsAnAnswerAndRedirectsAreFollowed) {
    HttpClient client;
    const Result<HttpResponse> missing = Fetch(client, server.Url("http", "/missing"));
    ASSERT_TRUE(missing.ok()) << missing.error().message;
    // An error status is still a successful exchange: the result is ok and carries the page body.
    // Only a request that yields no usable response becomes an error.
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "no such page");

    const Result<HttpResponse> redirected = Fetch(client, server.Url("http", "/redirect"));
    ASSERT_TRUE(redirected.ok()) << redirected.error().message;
    EXPECT_EQ(redirected->status, 200);
    EXPECT_EQ(redirected->body, "coins are falling");
}

TEST_F(HttpClientTest, FailuresArriveAsErrors) {
    HttpClient client;
    struct Case {
        std::string url;
        HttpError expected;
    };
    // The first three addresses are refused for their scheme or form. Port 1 on the loopback
    // address is expected to have no listener, so the connection itself fails. The last two reach
    // the server and fail on what it sends back.
    const std::vector<Case> cases = {
        {"file:///etc/passwd", HttpError::BadAddress},
        {"ftp://127.0.0.1/", HttpError::BadAddress},
        {"not an address", HttpError::BadAddress},
        {"http://127.0.0.1:1/", HttpError::Failed},
        {server.Url("http", "/redirect-to-file"), HttpError::BadAddress},
        {server.Url("http", "/big"), HttpError::TooLarge},
    };
    for (const Case& failing : cases) {
        const Result<HttpResponse> result = Fetch(client, failing.url);
        EXPECT_EQ(CodeOf(result), static_cast<int>(failing.expected))
            << failing.url << ": " << (result.ok() ? "answered" : result.error().message);
    }
}

TEST_F(HttpClientTest, GivesUpAtTheTimeout) {
    HttpClient client;
    const auto start = std::chrono::steady_clock::now();
    const Result<HttpResponse> result = Fetch(client, server.Url("http", "/slow"), 300ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(CodeOf(result), static_cast<int>(HttpError::TimedOut));
    // The message names the limit that was passed in, not the time that was measured.
    EXPECT_NE(result.error().message.find("300 ms"), std::string::npos) << result.error().message;
    EXPECT_LT(waited, 10s) << "the answer never came, so only the timeout can have ended it";
}

TEST_F(HttpClientTest, EveryRequestIsAnsweredOnce) {
    HttpClient client;
    // Even numbers ask for /ok and odd ones for /missing, giving 12 of each. The total stays below
    // the server's 32 workers.
    constexpr std::size_t kRequests = 24;
    for (std::size_t i = 0; i < kRequests; ++i) {
        client.Get(server.Url("http", i % 2 == 0 ? "/ok" : "/missing"), 5s, Record());
    }
    DrainUntil(kRequests);
    // One more pause and drain would bring out a second delivery of the same request, which the
    // exact count below would then catch.
    std::this_thread::sleep_for(100ms);
    queue.Drain();
    ASSERT_EQ(results.size(), kRequests);
    std::size_t found = 0;
    std::size_t missing = 0;
    for (const Result<HttpResponse>& result : results) {
        ASSERT_TRUE(result.ok()) << result.error().message;
        found += result->status == 200 ? 1 : 0;
        missing += result->status == 404 ? 1 : 0;
    }
    EXPECT_EQ(found, kRequests / 2);
    EXPECT_EQ(missing, kRequests / 2);
}

TEST_F(HttpClientTest, ResultsOfAClientThatIsGoneAreDropped) {
    // Held by pointer so that the client can be destroyed in the middle of the test.
    auto client = std::make_unique<HttpClient>();
    client->Get(server.Url("http", "/ok"), 5s, Record());
    // With a 60-second limit, a destructor that waited for this request would clearly miss the
    // 5-second bound below.
    client->Get(server.Url("http", "/slow"), 60s, Record());
    std::this_thread::sleep_for(300ms);  // lets /ok finish and queue its result
    const auto start = std::chrono::steady_clock::now();
    client.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "going away cancels, it does not wait for /slow";
    EXPECT_EQ(HttpClient::Current(), nullptr);
    // The result of /ok may already be in the queue, posted while its client was alive. Draining
    // must still not reach the callback.
    queue.Drain();
    EXPECT_TRUE(results.empty());
}

class HttpsClientTest : public HttpClientTest {
protected:
    // Static because it runs while the members are being initialised. The server reads the
    // certificate and key from these files.
    static std::unique_ptr<httplib::Server> TlsServer(const SelfSignedCertificate& certificate) {
        return std::make_unique<httplib::SSLServer>(certificate.certificateFile.c_str(), certificate.keyFile.c_str());
    }

    // The order of these three is needed: the folder holds the certificate files, and the server
    // loads them when it is built.
    TempFolder folder;
    SelfSignedCertificate certificate{folder.path()};
    LoopbackServer tlsServer{TlsServer(certificate)};
};

TEST_F(HttpsClientTest, CertificatesAreChecked) {
    ASSERT_TRUE(certificate.ok());
    HttpClient systemTrust;
    const Result<HttpResponse> untrusted = Fetch(systemTrust, tlsServer.Url("https", "/ok"));
    EXPECT_EQ(CodeOf(untrusted), static_cast<int>(HttpError::Failed)) << "a self-signed peer must be refused";

    // Trusts the test certificate itself, so the same server that was refused above is now
    // accepted.
    HttpClient privateTrust(HttpClient::Options{certificate.certificateFile});
    const Result<HttpResponse> trusted = Fetch(privateTrust, tlsServer.Url("https", "/ok"));
    ASSERT_TRUE(trusted.ok()) << trusted.error().message;
    EXPECT_EQ(trusted->body, "coins are falling");

    // The certificate is trusted and the server is the same one, so the name is the only thing
    // that can make this fail.
    const Result<HttpResponse> wrongName = Fetch(privateTrust, tlsServer.Url("https", "/ok", "localhost"));
    EXPECT_EQ(CodeOf(wrongName), static_cast<int>(HttpError::Failed))
        << "the certificate names 127.0.0.1, not localhost";
}

}  // namespace
