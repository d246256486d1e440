/*
 * Drives AdManager through a scripted SDK: the Fire calls play the SDK's events, and the recorded
 * calls, load requests and revenues show how the manager answered. The fixture leaves each test
 * with the SDK initialised and a first load requested, but no advert loaded yet. From there the
 * tests follow which reward callback runs, when a failed load is tried again, and what is reported
 * as revenue. Time passes only through engine frames, so delays are measured in frames and no test
 * really waits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/adsdk/ScriptedAdSdk.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/LogCapture.h"
#include "support/RecordingAnalytics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AdManagerTest : public testing::Test {
protected:
    // The engine owns both systems and the manager's object; the raw pointers kept here are valid
    // as long as it lives. The key, user and unit are filled in before the first frame because
    // Start runs in it and passes them on. The initialised event is fired last, as the answer to
    // the InitializeSdk call made in Start.
    AdManagerTest() {
        sdk = &engine.AddSystem(std::make_unique<ScriptedAdSdk>());
        analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());
        sdk->adUnitId = "unit-7";
        GameObject* object = engine.scene().CreateObject("AdManager");
        manager = object->AddComponent<AdManager>();
        manager->sdkKey = "key-1";
        manager->userId = "player-1";
        manager->rewardedAdUnitId = "unit-7";
        engine.Frame(kFrame);  // Start
        sdk->FireSdkInitialized();
    }
    // The time scale is global and outlives the engine, so a test that left it at 0 would freeze
    // the clock of the tests after it.
    ~AdManagerTest() override { Time::SetTimeScale(1.0f); }

    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 2.1 seconds is 126 frames, and a single
        // kFrame is exactly one. Plain truncation could lose a frame to float error.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) engine.Frame(kFrame);
    }
    /// A loaded advert is shown for `callback`.
    void ShowReady(AppLovinCustomSettings::RewardCallback callback) {
        // Has to come first, since ShowRewardedAd drops its callback when no advert is ready.
        sdk->FireAdLoaded();
        manager->ShowRewardedAd(std::move(callback));
    }
    // The counter is held by reference while the manager keeps the callback after it ran, so no
    // reward may fire once the test's local is gone.
    AppLovinCustomSettings::RewardCallback Counter(int& runs) {
        return [&runs] { ++runs; };
    }

    Engine engine;
    ScriptedAdSdk* sdk = nullptr;
    RecordingAnalytics* analytics = nullptr;
    AdManager* manager = nullptr;
};

TEST_F(AdManagerTest, StartsTheSdkThenLoadsOnceItIsInitialised) {
    // The list is compared whole, so a missing step, a second Load or a Load ahead of
    // InitializeSdk fails here.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"SetSdkKey", "SetUserId", "InitializeSdk", "Load"}));
    EXPECT_EQ(sdk->sdkKey, "key-1");
    EXPECT_EQ(sdk->userId, "player-1");
    EXPECT_EQ(sdk->loadRequests, std::vector<std::string>{"unit-7"});
    EXPECT_EQ(AdManager::Instance(), manager);
}

// Declared ahead because the two types need each other: a case's session takes the fixture, and
// the fixture takes the case as its parameter.
class RewardCallbacks;

// What runs on the reward events of a scripted session, in the order the callbacks ran.
struct RewardCase {
    const char* name;
    std::function<void(RewardCallbacks&, std::vector<std::string>&)> session;
    std::vector<std::string> ran;
    int shows;  // how many times the SDK was asked to show
};

// The sessions are lambdas outside the class and cannot reach the protected members of
// AdManagerTest, so this fixture opens up the three things they use.
class RewardCallbacks : public AdManagerTest, public testing::WithParamInterface<RewardCase> {
public:
    using AdManagerTest::ShowReady;
    ScriptedAdSdk& Sdk() { return *sdk; }
    AdManager& Manager() { return *manager; }
};

// The name is copied into the callback, but the list is held by reference and must outlive the
// last reward fired.
AppLovinCustomSettings::RewardCallback Named(std::vector<std::string>& ran, std::string name) {
    return [&ran, name] { ran.push_back(name); };
}

TEST_P(RewardCallbacks, RunTheCallbackOfTheLatestShowThatFoundAnAdvert) {
    std::vector<std::string> ran;
    GetParam().session(*this, ran);
    EXPECT_EQ(ran, GetParam().ran);
    EXPECT_EQ(static_cast<int>(Sdk().showRequests.size()), GetParam().shows);
    // An upper bound and not an equality, because the session that shows nothing leaves no
    // callback registered at all.
    EXPECT_LE(Manager().OnReward.size(), 1u) << "at most one callback is registered";
}

INSTANTIATE_TEST_SUITE_P(Sessions, RewardCallbacks,
                         testing::Values(RewardCase{"NoAdvertReadyKeepsTheEarlierCallback",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        t.ShowReady(Named(ran, "B"));
                                                        t.Sdk().FireAdDisplayed();
                                                        // No advert was loaded since B's show, so this call
                                                        // must neither replace B nor reach the SDK: the show
                                                        // count stays at 1.
                                                        t.Manager().ShowRewardedAd(
                                                            Named(ran, "A"));  // nothing ready: dropped
                                                        t.Sdk().FireAdReceivedReward();
                                                    },
                                                    {"B"},
                                                    1},
                                         RewardCase{"NoAdvertReadyStoresNothing",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        // The fixture has only requested a load, so nothing
                                                        // is ready, the SDK sees no show and the later
                                                        // reward finds no callback.
                                                        t.Manager().ShowRewardedAd(Named(ran, "A"));
                                                        t.Sdk().FireAdReceivedReward();
                                                    },
                                                    {},
                                                    0},
                                         RewardCase{"AThenBRunsOnlyB",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        t.ShowReady(Named(ran, "A"));
                                                        // A's advert closes without a reward. A must then
                                                        // give way to B at the next show, or B's reward
                                                        // would pay both.
                                                        t.Sdk().FireAdHidden();
                                                        t.ShowReady(Named(ran, "B"));
                                                        t.Sdk().FireAdReceivedReward();
                                                    },
                                                    {"B"},
                                                    2},
                                         RewardCase{"RewardAfterHiddenStillRuns",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        t.ShowReady(Named(ran, "A"));
                                                        t.Sdk().FireAdDisplayed();
                                                        // The close arrives before the reward here, so
                                                        // closing an advert must not clear its callback.
                                                        t.Sdk().FireAdHidden();
                                                        t.Sdk().FireAdReceivedReward();
                                                    },
                                                    {"A"},
                                                    1},
                                         RewardCase{"ClosingOrAFailedDisplayRunsNothing",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        t.ShowReady(Named(ran, "A"));
                                                        t.Sdk().FireAdHidden();
                                                        // Neither event counts as a reward, even with A
                                                        // still registered.
                                                        t.Sdk().FireAdDisplayFailed();
                                                    },
                                                    {},
                                                    1},
                                         RewardCase{"ACallbackStaysAfterItRan",
                                                    [](RewardCallbacks& t, std::vector<std::string>& ran) {
                                                        t.ShowReady(Named(ran, "A"));
                                                        t.Sdk().FireAdReceivedReward();
                                                        // Running a callback does not remove it; only a
                                                        // later show that finds an advert replaces it. Two
                                                        // rewards for one show therefore run A twice.
                                                        t.Sdk().FireAdReceivedReward();
                                                    },
                                                    {"A", "A"},
                                                    1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Passing the same function object again replaces the registration instead of adding to it. Were
// both kept, one reward would bring the count to 2.
TEST_F(AdManagerTest, TheSameCachedCallbackTwiceRunsOncePerReward) {
    int runs = 0;
    const AppLovinCustomSettings::RewardCallback cached = Counter(runs);
    ShowReady(cached);
    ShowReady(cached);
    sdk->FireAdReceivedReward();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(manager->OnReward.size(), 1u);
}

TEST_F(AdManagerTest, TheRewardLogsReward) {
    // Created before the reward fires so that it catches the line.
    LogCapture log;
    int runs = 0;
    ShowReady(Counter(runs));
    sdk->FireAdReceivedReward();
    EXPECT_TRUE(log.Contains(Log::Level::Info, "Reward"));
}

TEST_F(AdManagerTest, HiddenAndDisplayFailedLoadAtOnceAndTellWhoWaitsForTheAdvert) {
    int closed = 0;
    manager->OnAdClosed.Add([&closed] { ++closed; });
    // Forgets the load made by the fixture, so the 2 counted below belong to the two events. No
    // frame runs in between, so those loads cannot come from a delayed retry.
    sdk->loadRequests.clear();
    sdk->FireAdHidden();
    sdk->FireAdDisplayFailed();
    EXPECT_EQ(sdk->loadRequests.size(), 2u);
    EXPECT_EQ(closed, 2);
    sdk->FireAdReceivedReward();
    EXPECT_EQ(closed, 2) << "a reward is not a close";
}

// Game seconds from a load failure until the retry asks the SDK again, measured frame by frame.
float SecondsUntilRetry(ScriptedAdSdk& sdk, const std::function<void(float)>& run) {
    const std::size_t before = sdk.loadRequests.size();
    sdk.FireAdLoadFailed();
    float waited = 0.0f;
    // The limit ends the loop if no retry ever comes. It lies well above the longest delay
    // expected, 64 seconds, so such a run returns about 200 and fails the comparison.
    while (sdk.loadRequests.size() == before && waited < 200.0f) {
        run(kFrame);
        waited += kFrame;
    }
    return waited;
}

TEST_F(AdManagerTest, FailedLoadsBackOffUpTo64SecondsAndASuccessResetsIt) {
    const auto run = [this](float seconds) { Run(seconds); };
    std::vector<float> delays;
    // Each failure is fired only after the previous retry has asked again, with no successful load
    // between them, so the delays double from 2 and stay at 64 from the sixth failure on.
    for (int failure = 0; failure < 7; ++failure) delays.push_back(SecondsUntilRetry(*sdk, run));
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_EQ(delays.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(delays[i], expected[i], 2 * kFrame) << "failure " << i + 1;

    // One successful load starts the series over: the next failure waits 2 seconds and not 64.
    sdk->FireAdLoaded();
    EXPECT_NEAR(SecondsUntilRetry(*sdk, run), 2.0f, 2 * kFrame);
}

TEST_F(AdManagerTest, TheRetryWaitsWhileTheGameIsPaused) {
    sdk->loadRequests.clear();
    sdk->FireAdLoadFailed();
    Time::SetTimeScale(0.0f);
    // Five times the first delay of 2 seconds, yet no request comes, because the retry counts game
    // time and that stands still at scale 0.
    Run(10.0f);
    EXPECT_TRUE(sdk->loadRequests.empty());
    Time::SetTimeScale(1.0f);
    // 126 frames, just past the 2 seconds that are still to wait.
    Run(2.1f);
    EXPECT_EQ(sdk->loadRequests.size(), 1u);
}

TEST_F(AdManagerTest, RevenueIsReportedAsAppLovinInUsd) {
    sdk->FireAdRevenuePaid(0.0125);
    // Stops the test before the first element is read from an empty list.
    ASSERT_EQ(analytics->revenues.size(), 1u);
    EXPECT_EQ(analytics->revenues[0].adPlatform, "AppLovin");
    EXPECT_EQ(analytics->revenues[0].currency, "USD");
    EXPECT_DOUBLE_EQ(analytics->revenues[0].revenue, 0.0125);
}

TEST_F(AdManagerTest, APreviewAdvertPaysNothingAndReportsNoRevenue) {
    int paid = 0;
    // First comes an ordinary advert that pays and reports once. Its callback stays registered
    // after running, so the preview's reward would run it again if the manager did not tell the
    // two kinds of advert apart. Both counts must still be 1 at the end.
    ShowReady(Counter(paid));
    sdk->FireAdRevenuePaid(0.01);
    sdk->FireAdReceivedReward();
    sdk->FireAdHidden();
    sdk->FireAdLoaded();
    manager->ShowPreviewAd();
    sdk->FireAdRevenuePaid(0.01);
    sdk->FireAdReceivedReward();
    EXPECT_EQ(paid, 1) << "the preview's reward is not the last advert's";
    EXPECT_EQ(analytics->revenues.size(), 1u);
}

struct Prize final : ComponentT<Prize> {
    static inline int paid = 0;  // static, so a call on a removed panel would still show here
    void Pay() { ++paid; }
};

// The first reward proves that the binding works, so the unchanged count after the removal means
// that the component is gone and not that the callback never ran.
TEST_F(AdManagerTest, ABoundCallbackOfARemovedComponentDoesNothing) {
    GameObject* panel = engine.scene().CreateObject("panel");
    Prize* prize = panel->AddComponent<Prize>();
    ShowReady(AppLovinCustomSettings::Bind(prize, &Prize::Pay));
    sdk->FireAdReceivedReward();
    EXPECT_EQ(Prize::paid, 1);
    engine.scene().Destroy(panel);
    // Gives the removal a whole frame to finish before the next reward.
    engine.Frame(kFrame);
    sdk->FireAdReceivedReward();
    EXPECT_EQ(Prize::paid, 1) << "the removed panel is not paid";
}

TEST_F(AdManagerTest, SurvivesASceneChange) {
    engine.RegisterScene(1, [](Scene&) {});
    // The new scene is empty, so the instance found afterwards can only be the one carried over. A
    // full show and reward then proves that it still hears the SDK.
    engine.LoadSceneNow(1);
    EXPECT_EQ(AdManager::Instance(), manager);
    int runs = 0;
    ShowReady(Counter(runs));
    sdk->FireAdReceivedReward();
    EXPECT_EQ(runs, 1);
}

}  // namespace
