/*
 * Checks the internet probe against a small HTTP server run by the test on the loopback address,
 * with a status and delay that each test sets. The fixture builds a scene with the probe and its
 * overlay, then steps the engine with short real pauses, because the server answers on its own
 * threads in real time. The tests follow a result through the probe's text, the overlay and the
 * global time scale, which goes to 0 while offline.
 */
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "backend/CheckInternetConnection.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

/// A page on a free loopback port that answers with `status` after `delay`.
class ProbeTarget {
public:
    // The port is bound before the thread starts, so address() is right from then on, and the
    // constructor returns only once the server is running. The handler reads the delay and status
    // anew for each request, so a test can change them between probes.
    ProbeTarget() {
        server.Get("/page", [this](const httplib::Request&, httplib::Response& response) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            response.status = status.load();
            response.set_content("ok", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~ProbeTarget() {
        // Makes listen_after_bind return; without it the join would wait forever, and destroying a
        // thread that was not joined ends the program.
        server.stop();
        thread.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port) + "/page"; }

    // Atomic because the test's thread writes them while server threads read them.
    std::atomic<int> status{200};
    std::atomic<int> delayMs{0};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

class ConnectionProbeTest : public testing::Test {
protected:
    ConnectionProbeTest() {
        engine.AddSystem(std::make_unique<MainThreadQueue>());
        engine.AddSystem(std::make_unique<HttpClient>());
    }
    // The time scale is global and an offline result leaves it at 0, which would freeze whatever
    // test runs next in this process.
    ~ConnectionProbeTest() override { Time::SetTimeScale(1.0f); }

    // Registers scene 0 again and loads it, so a test may call this repeatedly for a new probe.
    // The overlay is a child of the probe's object: hiding it leaves the probe itself active.
    void Open() {
        engine.RegisterScene(0, [this](Scene& scene) {
            GameObject* object = scene.CreateObject("Probe");
            auto* probe = object->AddComponent<CheckInternetConnection>();
            probe->probeAddress = target.address();
            GameObject* overlay = scene.CreateObject("Overlay", object);
            GameObject* button = scene.CreateObject("TryAagin", overlay);
            GameObject* info = scene.CreateObject("Info", overlay);
            info->AddComponent<RectTransform>();
            probe->Canvas = overlay;
            probe->TryAaginButton = button;
            probe->infoText = info->AddComponent<Text>();
        });
        engine.LoadSceneNow(0);
    }
    // Looked up on every call, since a reference kept from before Open would belong to the
    // replaced scene.
    CheckInternetConnection& Probe() { return *engine.scene().Find("Probe")->GetComponent<CheckInternetConnection>(); }
    bool OverlayShown() { return engine.scene().Find("Probe")->FindChild("Overlay")->activeSelf(); }
    /// Frames of 1/60 s, each after a real pause, until `done` holds or `limit` of real time passes.
    template <class Done>
    bool FramesUntil(Done done, std::chrono::milliseconds limit) {
        // The limit is real time, not game time, so it also holds while the time scale is 0. When
        // `done` holds already, no frame is run.
        const auto giveUp = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // Members are destroyed in reverse order, so the engine and its HTTP client go before the
    // server they talk to.
    ProbeTarget target;
    LogCapture log;
    Engine engine;
};

TEST_F(ConnectionProbeTest, AnHttpErrorStatusCountsAsOfflineAndStopsTheClock) {
    struct Case {
        int status;
        bool online;
    };
    // A 404 or 503 proves that a server was reached, yet it counts as offline; 204 has no content
    // and still counts as online.
    for (const Case c : {Case{200, true}, Case{204, true}, Case{404, false}, Case{503, false}}) {
        SCOPED_TRACE(c.status);
        target.status = c.status;
        // The previous case may have ended offline with the scale at 0 and the error line in the
        // log; both are reset so each case is judged alone.
        Time::SetTimeScale(1.0f);
        log.lines.clear();
        Open();
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(Probe().infoText->text, "Connecting...");
        // "Retry" appears after success as well as failure, so it marks only that the probe has
        // finished.
        ASSERT_TRUE(FramesUntil([&] { return Probe().infoText->text == "Retry"; }, 3s));
        // One more frame lets the overlay and the time scale follow the result before they are
        // read.
        engine.Frame(1.0f / 60.0f);
        EXPECT_EQ(Probe().isInternetAvailable(), c.online);
        EXPECT_EQ(OverlayShown(), !c.online);
        EXPECT_EQ(Time::timeScale(), c.online ? 1.0f : 0.0f);
        EXPECT_EQ(log.Contains(Log::Level::Error, "Internet connection lost!"), !c.online);
    }
}

TEST_F(ConnectionProbeTest, AProbeThatTimesOutCountsAsOfflineAndTheRetryBringsTheGameBack) {
    // Longer than the probe's 5-second wait, so the reply cannot arrive in time; the 8-second
    // limit below leaves room for the timeout to be noticed.
    target.delayMs = 6000;
    Open();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(FramesUntil([&] { return !Probe().isInternetAvailable(); }, 8s));
    // 4900 ms instead of 5000 leaves a little slack for how the two clocks are read.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 4900ms) << "the probe waits its 5 seconds";
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(OverlayShown());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Frozen: the 10-second repetition does not fire; only the retry button probes again.
    target.delayMs = 0;
    // Called directly, in place of a press on the button. The new delay applies to this request
    // only, as the first one read its 6 seconds before sleeping.
    Probe().CheckInternetCon();
    ASSERT_TRUE(FramesUntil([&] { return Probe().isInternetAvailable(); }, 3s));
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
