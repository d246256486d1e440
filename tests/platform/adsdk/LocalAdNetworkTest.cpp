/*
 * Drives a LocalAdNetwork inside a real Engine, frame by frame, and checks which rewarded ad
 * events it reports and in what order. The fixture adds the network to the engine, gives it a
 * presenter that stores the opened card in a CardScreen, and subscribes handlers that append one
 * word per event to a shared list. A test loads, runs frames past the fill latency, shows, and
 * then presses the stored card's buttons as a player would. Time moves by the frames that Run
 * feeds to the engine, so a wait is a number of frames and not a sleep.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/AdPresenter.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/device/MainThreadQueue.h"

namespace {

constexpr const char* kUnit = "rewarded";
constexpr float kFrame = 1.0f / 60.0f;

/// Keeps the card the network opened, so a test can press its buttons.
struct CardScreen {
    bool open = false;
    AdCard card;
    std::vector<float> countdown;
};

// Holds the screen by reference because the network takes ownership of the presenter, while the
// test still has to read what was shown.
class RecordingPresenter final : public AdPresenter {
public:
    explicit RecordingPresenter(CardScreen& screen) : screen(screen) {}
    void Open(const AdCard& card) override {
        screen.open = true;
        screen.card = card;
        // Each card starts with an empty countdown, so back() speaks of the card opened last.
        screen.countdown.clear();
    }
    void ShowCountdown(float secondsLeft) override { screen.countdown.push_back(secondsLeft); }
    void Close() override { screen.open = false; }

private:
    CardScreen& screen;
};

class LocalAdNetworkTest : public testing::Test {
protected:
    void Install(LocalAdNetworkSettings settings) {
        engine.AddSystem(std::make_unique<MainThreadQueue>());
        // The engine owns the network; this pointer is borrowed and good for as long as the
        // fixture's engine lives.
        network = &engine.AddSystem(std::make_unique<LocalAdNetwork>(settings));
        network->SetPresenter(std::make_unique<RecordingPresenter>(screen));
        Record();
    }
    void Record() {
        // The inner lambda takes any arguments, so one factory fits events with different
        // signatures. Only the word is stored, which lets a test compare a whole run with one
        // list.
        auto log = [this](std::string what) { return [this, what](const auto&...) { events.push_back(what); }; };
        network->OnSdkInitializedEvent.Add(log("initialized"));
        network->Rewarded.OnAdLoadedEvent.Add(log("loaded"));
        network->Rewarded.OnAdLoadFailedEvent.Add(log("load failed"));
        network->Rewarded.OnAdDisplayedEvent.Add(log("displayed"));
        network->Rewarded.OnAdClickedEvent.Add(log("clicked"));
        network->Rewarded.OnAdRevenuePaidEvent.Add(
            [this](const std::string&, const AdInfo& info) { revenues.push_back(info.revenue); });
        network->Rewarded.OnAdRevenuePaidEvent.Add(log("revenue paid"));
        network->Rewarded.OnAdHiddenEvent.Add(log("hidden"));
        network->Rewarded.OnAdDisplayFailedEvent.Add(log("display failed"));
        network->Rewarded.OnAdReceivedRewardEvent.Add(log("reward"));
    }
    void Run(float seconds) {
        // Rounds to the nearest whole frame, so float error cannot lose one: 1.1 s gives 66 frames
        // and 0.9 s gives 54.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) engine.Frame(kFrame);
    }
    // Needs settings that always fill within 1.1 s, such as Filling(1.0f) with its 1 s latency.
    // The two frames after the show call give the card time to open, since results are not
    // expected inside the call.
    void LoadAndShow() {
        network->LoadRewardedAd(kUnit);
        Run(1.1f);
        ASSERT_TRUE(network->IsRewardedAdReady(kUnit));
        network->ShowRewardedAd(kUnit, {}, {});
        Run(kFrame * 2);
        ASSERT_TRUE(screen.open);
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(events.begin(), events.end(), what));
    }

    Engine engine;
    LocalAdNetwork* network = nullptr;
    CardScreen screen;
    std::vector<std::string> events;
    std::vector<double> revenues;
};

// The latency and the advert length are far longer than a frame, so a test can stop clearly before
// or after either one. The fixed seed keeps the fill draws from being chosen anew by each test.
LocalAdNetworkSettings Filling(float fillRate) {
    LocalAdNetworkSettings settings;
    settings.fillRate = fillRate;
    settings.fillLatencySeconds = 1.0f;
    settings.advertSeconds = 5.0f;
    settings.revenuePerImpression = 0.025;
    settings.seed = 7;
    return settings;
}

TEST_F(LocalAdNetworkTest, FillsAfterTheLatencyAndAnswersOnlyInALaterFrame) {
    Install(Filling(1.0f));
    network->InitializeSdk();
    network->LoadRewardedAd(kUnit);
    EXPECT_TRUE(events.empty()) << "no event inside the call";
    // 54 frames are 0.9 s, short of the 1 s latency; the 12 frames further down bring the total to
    // 1.1 s.
    Run(0.9f);
    EXPECT_FALSE(network->IsRewardedAdReady(kUnit));
    EXPECT_EQ(events, std::vector<std::string>{"initialized"});
    Run(0.2f);
    EXPECT_TRUE(network->IsRewardedAdReady(kUnit));
    // The extra parentheses stop the preprocessor from splitting the braced list into separate
    // macro arguments at its comma.
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "loaded"}));
}

TEST_F(LocalAdNetworkTest, FillRateDecidesHowManyLoadsFill) {
    Install(Filling(0.5f));
    int filled = 0;
    constexpr int kLoads = 400;
    for (int i = 0; i < kLoads; ++i) {
        network->LoadRewardedAd(kUnit);
        // 63 frames, just past the latency, so the load has been decided either way before
        // readiness is read.
        Run(1.05f);
        if (network->IsRewardedAdReady(kUnit)) {
            ++filled;
            network->ShowRewardedAd(kUnit, {}, {});
            Run(kFrame * 2);
            // The card must be closed before the next round, because showing while another card is
            // up is reported as a display failure.
            screen.card.close();
            Run(kFrame * 2);
        }
    }
    // Accepts 160 to 240 fills out of 400. The count below is exact: a load that did not fill must
    // have reported one failure.
    EXPECT_NEAR(filled, kLoads / 2, kLoads / 10);
    EXPECT_EQ(Count("load failed"), kLoads - filled);
}

TEST_F(LocalAdNetworkTest, NoFillAtAllWhenTheRateIsZero) {
    Install(Filling(0.0f));
    network->LoadRewardedAd(kUnit);
    Run(1.1f);
    EXPECT_FALSE(network->IsRewardedAdReady(kUnit));
    EXPECT_EQ(events, std::vector<std::string>{"load failed"});
}

TEST_F(LocalAdNetworkTest, FinishingTheCardEarnsTheRewardOnceThenClosingHidesIt) {
    Install(Filling(1.0f));
    LoadAndShow();
    // Runs past the 5 s advert. The exact comparison with zero means the last step must be
    // reported as 0 and not as a small negative remainder.
    Run(5.1f);
    ASSERT_FALSE(screen.countdown.empty());
    EXPECT_EQ(screen.countdown.back(), 0.0f) << "the countdown ends at zero";
    Run(3.0f);
    EXPECT_EQ(Count("reward"), 1) << "waiting on a finished card earns nothing more";
    screen.card.close();
    // A second press on a closed card must add no second "hidden" to the list below.
    screen.card.close();
    Run(kFrame * 2);
    EXPECT_FALSE(screen.open);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "revenue paid", "reward", "hidden"}));
    EXPECT_EQ(revenues, std::vector<double>{0.025});
}

TEST_F(LocalAdNetworkTest, ClosingEarlyEarnsNothing) {
    Install(Filling(1.0f));
    LoadAndShow();
    Run(2.0f);
    screen.card.close();
    // Goes on well past the point where the 5 s advert would have finished, so a reward granted
    // late would be caught.
    Run(10.0f);
    EXPECT_FALSE(screen.open);
    EXPECT_EQ(Count("reward"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "revenue paid", "hidden"}));
}

TEST_F(LocalAdNetworkTest, TheCardCountsDownOnRealTimeWhileTheGameIsPaused) {
    Install(Filling(1.0f));
    LoadAndShow();
    Time::SetTimeScale(0.0f);
    Run(5.1f);
    // The time scale is global, so it is put back for the tests that follow.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(Count("reward"), 1);
}

TEST_F(LocalAdNetworkTest, AClickIsReportedBetweenRevenueAndReward) {
    Install(Filling(1.0f));
    LoadAndShow();
    screen.card.click();
    Run(5.1f);
    screen.card.close();
    Run(kFrame * 2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "displayed", "revenue paid", "clicked", "reward", "hidden"}));
}

struct ShowFailureCase {
    const char* name;
    bool load;        // load (and fill) before showing
    bool secondShow;  // show again while the first card is up
};

// Adds the parameter interface to the existing fixture; TestWithParam would bring in a second
// testing::Test base.
class ShowFailures : public LocalAdNetworkTest, public testing::WithParamInterface<ShowFailureCase> {};

TEST_P(ShowFailures, ReportADisplayFailureAndShowNoSecondCard) {
    Install(Filling(1.0f));
    if (GetParam().load) LoadAndShow();
    if (GetParam().secondShow) {
        // The second load finishes after about 1.1 s, while the first 5 s card is still up. The
        // show call then fails because of the open card and not for want of an ad.
        network->LoadRewardedAd(kUnit);
        Run(1.1f);
    }
    // Forgets the events of the setup, so both cases can expect the same single entry.
    events.clear();
    network->ShowRewardedAd(kUnit, {}, {});
    Run(kFrame * 2);
    EXPECT_EQ(events, std::vector<std::string>{"display failed"});
    EXPECT_FALSE(network->IsRewardedAdReady(kUnit));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowFailures,
                         testing::Values(ShowFailureCase{"NothingLoaded", false, false},
                                         ShowFailureCase{"AnotherCardOnScreen", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
