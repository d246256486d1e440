/*
 * Drives a rewarded advert from the manager's request to the card on screen and the player's tap
 * on it, and checks when the reward is paid. Scripted taps enter through the input system, the
 * interface decides whether it takes them, and a playfield component counts the rest. The network
 * fills every request and the constructor runs long enough for the first advert to load, so a test
 * can show one at once. The card exists only after a first showing, so ShowAdvert comes before any
 * use of it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scenes/AdCardPresenter.h"
#include "scenes/AdCardView.h"
#include "ads/AdManager.h"
#include "platform/adsdk/LocalAdNetwork.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "support/RecordingAnalytics.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kAdvertSeconds = 3.0f;

/// Counts the presses the interface left to the game, as the playfield would see them.
class PlayfieldTaps final : public ComponentT<PlayfieldTaps> {
public:
    int taps = 0;

private:
    void Update() override {
        // A press counts only if the interface did not claim it, which is how the tests tell
        // whether the card blocked a tap.
        if (Input::GetMouseButtonDown(0) && !Input::pointerTakenByInterface()) ++taps;
    }
};

// The game's advert path with the real card: the local network, the interface, AdManager, a tap by the player.
class AdCardTest : public testing::Test {
protected:
    AdCardTest() {
        Screen::SetSize(540, 960);
        auto source = std::make_unique<ScriptedInput>();
        // The raw pointer is taken before ownership moves into the engine, which keeps the object
        // alive for as long as the tests use it.
        input = source.get();
        engine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
        engine.AddSystem(std::make_unique<MainThreadQueue>());
        LocalAdNetworkSettings settings;
        settings.fillRate = 1.0f;
        settings.advertSeconds = kAdvertSeconds;
        settings.seed = 3;
        network = &engine.AddSystem(std::make_unique<LocalAdNetwork>(settings));
        auto cardPresenter = std::make_unique<AdCardPresenter>();
        presenter = cardPresenter.get();
        network->SetPresenter(std::move(cardPresenter));
        engine.AddSystem(std::make_unique<RecordingAnalytics>());
        manager = engine.scene().CreateObject("Services")->AddComponent<AdManager>();
        manager->rewardedAdUnitId = "rewarded";
        playfield = engine.scene().CreateObject("Playfield")->AddComponent<PlayfieldTaps>();
        Run(1.5f);  // initialised and filled
    }
    // The time scale is global, so a test that pauses the game must not leave it at zero for the
    // next one.
    ~AdCardTest() override { Time::SetTimeScale(1.0f); }

    void Run(float seconds) {
        // Rounds to the nearest whole frame: 1.5 seconds give 90 frames. Without the added half, a
        // quotient just under 3 would be cut to 2.
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) engine.Frame(kFrame);
    }
    void ShowAdvert() {
        ASSERT_TRUE(network->IsRewardedAdReady("rewarded"));
        manager->ShowRewardedAd([this] { ++rewards; });
        ASSERT_NE(Card(), nullptr);
        ASSERT_TRUE(Card()->isShown());
    }
    AdCardView* Card() const { return presenter->view(); }
    /// A tap by the player in the middle of `button`, as the screen shows it.
    void Tap(const Button* button) {
        // Corners 0 and 2 lie opposite each other, so their average is the button's middle in
        // canvas units; the canvas scale turns it into screen pixels.
        const auto corners = button->gameObject().GetComponent<RectTransform>()->CanvasCorners();
        const float pixelsPerUnit = Card()->gameObject().GetComponent<Canvas>()->scaleFactor();
        input->Tap((corners[0] + corners[2]) * 0.5f * pixelsPerUnit);
        Run(kFrame * 3);  // the click, then the events it posted
    }
    std::string CloseCaption() const {
        return Card()->closeButton()->gameObject().GetComponentInChildren<Text>()->text;
    }

    Engine engine;
    ScriptedInput* input = nullptr;
    LocalAdNetwork* network = nullptr;
    AdCardPresenter* presenter = nullptr;
    AdManager* manager = nullptr;
    PlayfieldTaps* playfield = nullptr;
    int rewards = 0;
};

TEST_F(AdCardTest, WatchingToTheEndEarnsTheRewardOnceAndTheButtonThenCloses) {
    ShowAdvert();
    EXPECT_EQ(CloseCaption(), "Skip");
    Run(kAdvertSeconds + 0.2f);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(CloseCaption(), "Close");
    Run(2.0f);
    EXPECT_EQ(rewards, 1) << "a finished card pays once however long it stays open";

    Tap(Card()->closeButton());
    EXPECT_FALSE(Card()->isShown());
    EXPECT_EQ(rewards, 1);
    Run(1.5f);
    EXPECT_TRUE(network->IsRewardedAdReady("rewarded")) << "closing loads the next advert";
}

TEST_F(AdCardTest, SkippingBeforeTheEndEarnsNothing) {
    ShowAdvert();
    Run(kAdvertSeconds / 2);
    Tap(Card()->closeButton());
    EXPECT_FALSE(Card()->isShown());
    // Runs well past the moment when the advert would have ended, so a skipped card that kept
    // counting in the background would show up as a reward.
    Run(kAdvertSeconds * 2);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdCardTest, TheCardKeepsTapsOffTheGameAndCountsDownWhilePaused) {
    ShowAdvert();
    Time::SetTimeScale(0.0f);
    input->Tap({270.0f, 300.0f});
    Run(kFrame * 2);
    EXPECT_EQ(playfield->taps, 0);
    Tap(Card()->advertButton());
    EXPECT_TRUE(Card()->isShown()) << "a tap on the advert itself does not close it";
    Run(kAdvertSeconds + 0.2f);
    EXPECT_EQ(rewards, 1);

    Tap(Card()->closeButton());
    // The same point as before, so the tap that the card swallowed earlier now proves that the
    // playfield can be reached there.
    input->Tap({270.0f, 300.0f});
    Run(kFrame * 2);
    EXPECT_EQ(playfield->taps, 1) << "with the card gone the playfield takes taps again";
}

TEST_F(AdCardTest, OneCardServesEveryAdvertAcrossASceneChange) {
    ShowAdvert();
    Tap(Card()->closeButton());
    const AdCardView* first = Card();
    engine.RegisterScene(1, [](Scene&) {});
    engine.LoadSceneNow(1);
    // Closing the first advert requested the next, which needs this time to fill. ShowAdvert still
    // goes through the same manager, so that must survive the scene change as well.
    Run(1.5f);
    ShowAdvert();
    EXPECT_EQ(Card(), first);
    Run(kAdvertSeconds + 0.2f);
    EXPECT_EQ(rewards, 1);
}

}  // namespace
