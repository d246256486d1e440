/*
 * Follows the periodic coin gift through the real scene, from the controller's count to the
 * payment. The controller waits a start delay, counts play time in `interval` up to `timer` and
 * opens the gift; closing the gift starts the count again. Claiming takes an advert and leads to
 * the second panel, where the player collects the amount or doubles it with another advert. The
 * tests shorten the wait by writing `interval`, which works once StartCounting has run out the
 * delay.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "EconomyFixture.h"
#include "rewards/CoinReward.h"
#include "rewards/CoinRewardController.h"
#include "scenes/GameScene.h"

namespace {

// The periodic coin gift on the real scene: its controller's count, its two panels and its payments.
class CoinGiftTest : public EconomyFixture {
protected:
    // Looked up afresh on each call, so it also finds the new controller after the scene is loaded
    // again; a reference kept across the load would dangle.
    CoinRewardController& Controller() {
        return *scene().Find("CoinRewardController")->GetComponent<CoinRewardController>();
    }
    GameObject& Gift() { return *Find(*scene().Find("PopupCanvas"), "CoinReward"); }
    CoinReward& Popup() { return *Gift().GetComponent<CoinReward>(); }
    bool GiftOpen() { return Gift().activeSelf(); }
    bool SecondPanelShown() { return Popup().secondPanel->activeSelf(); }
    std::string CoinText() { return Popup().coinText->text; }
    /// Runs out the rest of the current period; the gift opens in the next frame.
    void RunOutPeriod() {
        // Moves the count to its end instead of running the whole period. The run that follows is
        // also long enough for the popup to grow in, since it ignores presses before that.
        Controller().interval = Controller().timer;
        Run(kSettle);
    }
    // The extra frame carries the run past the end of the delay, so that the count has begun when
    // this returns.
    void StartCounting() { Run(CoinRewardController::kStartDelaySeconds + GameHarness::kFrame); }
    // The advert has to be loaded before the tap, or the press has nothing to show. The second
    // panel opens on the reward event that WatchAdvert fires, and the coins are not paid yet.
    void Claim() {
        FillAdvert();
        TapPath(Gift(), {"PrimaryButton"});
        WatchAdvert();
    }
};

// The upper bound is left out, so 20 and 23 give 20, 21 and 22. Equal bounds still give that one
// value instead of an empty range.
struct BoundsCase {
    const char* name;
    std::int32_t min;
    std::int32_t max;
    std::set<std::int32_t> amounts;  ///< every amount that may come, and that does come over many gifts
};

class GiftBounds : public CoinGiftTest, public testing::WithParamInterface<BoundsCase> {};

TEST_P(GiftBounds, DrawFromTheLowerBoundUpToButNotIncludingTheUpper) {
    const BoundsCase& c = GetParam();
    StartCounting();
    Controller().min = c.min;
    Controller().max = c.max;
    std::set<std::int32_t> seen;
    // Enough gifts for each amount to turn up: with three equally likely amounts, the chance that
    // one is missing after 24 draws is below one in 5000.
    for (int gift = 0; gift < 24; ++gift) {
        RunOutPeriod();
        ASSERT_TRUE(GiftOpen());
        seen.insert(Popup().amount);
        EXPECT_EQ(CoinText(), "+" + std::to_string(Popup().amount) + " COINS!");
        // The count stays parked while the gift is open, so each round has to close it before the
        // next period can run out.
        TapPath(Gift(), {"CloseButton"});
    }
    EXPECT_EQ(seen, c.amounts);
}

INSTANTIATE_TEST_SUITE_P(CoinGift, GiftBounds,
                         testing::Values(BoundsCase{"Equal", 25, 25, {25}}, BoundsCase{"OneApart", 25, 26, {25}},
                                         BoundsCase{"ThreeApart", 20, 23, {20, 21, 22}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinGiftTest, TheNextGiftComesAFullPeriodAfterTheCloseAndNoneWhileOneIsOpen) {
    // With a period of 10 seconds, 9.7 falls just short and the further 0.5 goes past it, which
    // leaves room for the few extra frames that the helpers run.
    Controller().timer = 10.0f;
    StartCounting();
    Run(9.7f);
    EXPECT_FALSE(GiftOpen());
    Run(0.5f);
    ASSERT_TRUE(GiftOpen()) << "ten seconds of play after the start";
    const std::int32_t amount = Popup().amount;

    Run(25.0f);  // left open for two periods and more
    EXPECT_TRUE(GiftOpen());
    EXPECT_LT(Controller().interval, 0.0f) << "parked while open";
    EXPECT_EQ(Popup().amount, amount) << "not opened again";

    const std::int32_t coins = wallet().coins;
    TapPath(Gift(), {"CloseButton"});
    EXPECT_FALSE(GiftOpen());
    EXPECT_FALSE(scene().Find("PopupCanvas")->FindChild("CoinRewardBackdrop")->activeSelf());
    EXPECT_EQ(wallet().coins, coins) << "closed without watching: nothing paid";
    Run(9.7f);
    EXPECT_FALSE(GiftOpen()) << "the period counts from the close, not from the opening";
    Run(0.5f);
    EXPECT_TRUE(GiftOpen());
}

// The game clock stands still (time scale 0), yet the count starts one second of real time after the scene.
TEST_F(CoinGiftTest, TheCountStartsOneRealSecondAfterTheSceneWhateverTheGameClock) {
    // The fixture's destructor puts the scale back to 1, so the stopped clock does not reach the
    // next test.
    Time::SetTimeScale(0.0f);
    Run(CoinRewardController::kStartDelaySeconds - 0.1f);
    EXPECT_FALSE(Controller().isStarted);
    Run(0.2f);
    EXPECT_TRUE(Controller().isStarted);
    EXPECT_FLOAT_EQ(Controller().interval, 0.0f) << "no play has been counted";
}

TEST_F(CoinGiftTest, CollectingPaysTheAmountAndTheNextGiftOpensOnItsFirstPanel) {
    StartCounting();
    RunOutPeriod();
    Claim();
    ASSERT_TRUE(SecondPanelShown());
    const std::int32_t amount = Popup().amount;
    // The amount stands inside colour markup in the panel's text, so the tags are part of what is
    // searched for.
    EXPECT_NE(Popup().secondText->text.find("<color=#4FFF2F>" + std::to_string(amount) + "</color>"),
              std::string::npos);
    const std::int32_t coins = wallet().coins;
    audio.started.clear();
    TapPath(*Popup().secondPanel.Get(), {"CollectButton"});
    EXPECT_EQ(wallet().coins, coins + amount);
    EXPECT_EQ(Toast(), "Earned +" + std::to_string(amount) + " coins!");
    EXPECT_FALSE(GiftOpen());
    EXPECT_EQ(std::count(audio.started.begin(), audio.started.end(), "button click"), 1) << "the close's click";

    // The last gift was closed on its second panel; the next one must not open with that panel
    // still showing.
    RunOutPeriod();
    ASSERT_TRUE(GiftOpen());
    EXPECT_FALSE(SecondPanelShown());
}

TEST_F(CoinGiftTest, DoublingPaysExactlyTwiceTheGiftOnce) {
    StartCounting();
    RunOutPeriod();
    Claim();
    // The amount is read before doubling, as the gift's text shows the doubled figure afterwards.
    // The total paid is twice the gift, not the gift plus its double: a gift of 25 pays 50, not
    // 75.
    const std::int32_t amount = Popup().amount;
    const std::int32_t coins = wallet().coins;
    FillAdvert();
    TapPath(*Popup().secondPanel.Get(), {"DoubleButton"});
    EXPECT_EQ(wallet().coins, coins) << "not before the advert has paid";
    WatchAdvert();
    EXPECT_EQ(wallet().coins, coins + 2 * amount);
    EXPECT_EQ(Toast(), "Earned +" + std::to_string(2 * amount) + " coins!");
    EXPECT_EQ(CoinText(), "+" + std::to_string(2 * amount) + " COINS!");
    EXPECT_FALSE(GiftOpen());
    EXPECT_LT(Controller().interval, 0.1f) << "counting again from the close";
}

TEST_F(CoinGiftTest, APressWhileTheGiftGrowsInIsIgnored) {
    StartCounting();
    FillAdvert();
    // Set by hand because RunOutPeriod would also run the time in which the popup settles, and the
    // press has to come before that.
    Controller().interval = Controller().timer;
    Run(GameHarness::kFrame * 6);  // opened and growing
    ASSERT_TRUE(GiftOpen());
    ASSERT_FALSE(Popup().IsSettled());
    // At full scale the tap lands on the button, so a press without effect shows that the popup
    // refused it and not that the finger missed.
    Popup().popup->transform().SetLocalScale(glm::vec3(1.0f));  // where the finger lands is the Claim button
    TapPath(Gift(), {"PrimaryButton"});
    EXPECT_TRUE(sdk->showRequests.empty()) << "a tap meant for the machine starts no advert";
    Run(kSettle);
    TapPath(Gift(), {"PrimaryButton"});
    EXPECT_EQ(sdk->showRequests.size(), 1u);
}

// A restart of the game scene takes the settings afresh and begins a new period.
TEST_F(CoinGiftTest, ARestartedSceneCountsANewPeriodWithTheRemoteSettings) {
    StartCounting();
    Run(3.0f);
    PlayfabGameSettings& settings = PlayfabManager::Instance()->playfabGameSettings;
    // The settings are changed before the load because the new scene's controller takes them as it
    // starts. Equal bounds of 33 make the gift's text predictable.
    settings.coinRewardFrequency = 7;
    settings.coinRewardMin = 33;
    settings.coinRewardMax = 33;
    game.engine().LoadSceneNow(GameScene::kIndex);
    Run(GameHarness::kFrame * 2);
    EXPECT_FLOAT_EQ(Controller().timer, 7.0f);
    EXPECT_FALSE(Controller().isStarted);
    // The start delay and 6.8 seconds of a 7-second period end just before the gift is due; the
    // 0.4 below carries the count past it.
    Run(CoinRewardController::kStartDelaySeconds + 6.8f);
    EXPECT_FALSE(GiftOpen());
    Run(0.4f);
    ASSERT_TRUE(GiftOpen());
    EXPECT_EQ(CoinText(), "+33 COINS!");
}

}  // namespace
