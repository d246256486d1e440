#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "EconomyFixture.h"
#include "rewards/CoinReward.h"
#include "rewards/CoinRewardController.h"
#include "rewards/NeedyCoin.h"

namespace {

// Every economy button that an advert pays for, against every way an advert can end, on the real scene with the
// scripted advert SDK: only the reward event pays, and it pays once.
class AdvertPaidRewards : public EconomyFixture {
public:
    using EconomyFixture::data;
    using EconomyFixture::Find;
    using EconomyFixture::Open;
    using EconomyFixture::Run;
    using EconomyFixture::SetGems;
    using EconomyFixture::Tap;
    using EconomyFixture::TapPath;
    using EconomyFixture::TapPlayfield;
    using EconomyFixture::Toast;
    using EconomyFixture::ui;
    using EconomyFixture::wallet;

    ScriptedAdSdk& Sdk() { return *sdk; }
    GameObject& Gift() { return *Find(*scene().Find("PopupCanvas"), "CoinReward"); }
    CoinReward& GiftPopup() { return *Gift().GetComponent<CoinReward>(); }
    /// Lets the gift's period run out, so the controller opens it.
    void OpenGift() {
        Run(CoinRewardController::kStartDelaySeconds);  // the count starts
        CoinRewardController& controller = *scene().Find("CoinRewardController")->GetComponent<CoinRewardController>();
        controller.interval = controller.timer;
        Run(kSettle);
    }
    NeedyCoin& Offer() { return *NeedyCoin::Instance(); }
    void EmptyWalletAndTap() {
        wallet().RemoveCoins(wallet().coins, false);
        TapPlayfield();
        Run(kSettle);
    }
};

/// A button an advert pays for: how to reach it, and what its reward is.
struct Place {
    const char* name;
    std::function<void(AdvertPaidRewards&)> open;
    std::function<void(AdvertPaidRewards&)> press;
    /// Checks the reward against the state before the press; `paid` says whether it must have come.
    std::function<void(AdvertPaidRewards&, std::int32_t coinsBefore, std::int32_t gemsBefore, bool paid)> check;
};

/// How the advert shown for the press ends.
struct Ending {
    const char* name;
    bool filled;  ///< an advert was ready when the button was pressed
    std::function<void(ScriptedAdSdk&)> play;
    bool pays;
};

class EachAdvert : public AdvertPaidRewards, public testing::WithParamInterface<std::tuple<Place, Ending>> {};

TEST_P(EachAdvert, PaysOnlyOnTheRewardEventAndOnce) {
    const auto& [place, ending] = GetParam();
    place.open(*this);
    if (ending.filled) FillAdvert();
    const std::int32_t coins = wallet().coins;
    const std::int32_t gems = data().gems;
    place.press(*this);
    EXPECT_EQ(Sdk().showRequests.size(), ending.filled ? 1u : 0u);
    place.check(*this, coins, gems, false);  // nothing before the advert ends
    ending.play(Sdk());
    Run(GameHarness::kFrame * 2);
    place.check(*this, coins, gems, ending.pays);
    if (!ending.pays) return;
    // A network that reports the same reward twice is paid once.
    Sdk().FireAdReceivedReward();
    Run(GameHarness::kFrame * 2);
    place.check(*this, coins, gems, true);
}

const Place kPlaces[] = {
    {"OutOfCoinsOffer", [](AdvertPaidRewards& t) { t.EmptyWalletAndTap(); },
     [](AdvertPaidRewards& t) { t.TapPath(t.Offer().gameObject(), {"PrimaryButton"}); },
     [](AdvertPaidRewards& t, std::int32_t coins, std::int32_t, bool paid) {
         if (!paid) {
             EXPECT_EQ(t.wallet().coins, 0);
             EXPECT_TRUE(t.Offer().gameObject().activeSelf()) << "the offer stays";
             return;
         }
         EXPECT_GT(t.wallet().coins, 0);
         EXPECT_EQ(t.Toast(), "Earned +" + std::to_string(t.wallet().coins) + " coins!");
         EXPECT_FALSE(t.Offer().gameObject().activeSelf());
     }},
    {"GiftClaim", [](AdvertPaidRewards& t) { t.OpenGift(); },
     [](AdvertPaidRewards& t) { t.TapPath(t.Gift(), {"PrimaryButton"}); },
     [](AdvertPaidRewards& t, std::int32_t coins, std::int32_t, bool paid) {
         EXPECT_EQ(t.wallet().coins, coins) << "claiming opens the second panel; nothing is paid yet";
         EXPECT_TRUE(t.Gift().activeSelf());
         EXPECT_EQ(t.GiftPopup().secondPanel->activeSelf(), paid);
     }},
    {"GiftDouble",
     [](AdvertPaidRewards& t) {
         t.OpenGift();
         t.GiftPopup().SecondPanel();  // the first advert has paid
     },
     [](AdvertPaidRewards& t) { t.TapPath(*t.GiftPopup().secondPanel.Get(), {"DoubleButton"}); },
     [](AdvertPaidRewards& t, std::int32_t coins, std::int32_t, bool paid) {
         const std::int32_t prize = t.GiftPopup().amount;
         EXPECT_EQ(t.wallet().coins, coins + (paid ? prize : 0));
         EXPECT_EQ(t.Gift().activeSelf(), !paid);
     }},
    {"CoinShopVideo", [](AdvertPaidRewards& t) { t.Open(&UIManager::OnClick_CoinShop); },
     [](AdvertPaidRewards& t) {
         t.TapPath(*t.ui().panel_Coins.Get(), {"Popup", "PrimaryButton"});
     },
     [](AdvertPaidRewards& t, std::int32_t coins, std::int32_t, bool paid) {
         EXPECT_EQ(t.wallet().coins, coins + (paid ? 5 : 0));
         if (paid) {
             EXPECT_EQ(t.Toast(), "+5 Coins!");
         }
     }},
    {"GemShopVideo",
     [](AdvertPaidRewards& t) {
         t.SetGems(0);
         t.Open(&UIManager::OnClick_Shop);
     },
     [](AdvertPaidRewards& t) {
         t.TapPath(*t.ui().panel_Shop.Get(), {"Popup", "PrimaryButton"});
     },
     [](AdvertPaidRewards& t, std::int32_t, std::int32_t gems, bool paid) {
         EXPECT_EQ(t.data().gems, gems + (paid ? 2 : 0));
         if (paid) {
             EXPECT_EQ(t.Toast(), "+2 Bills!");
         }
     }},
};

const Ending kEndings[] = {
    {"Rewarded", true,
     [](ScriptedAdSdk& sdk) {
         sdk.FireAdDisplayed();
         sdk.FireAdReceivedReward();
         sdk.FireAdHidden();
     },
     true},
    {"ClosedEarly", true,
     [](ScriptedAdSdk& sdk) {
         sdk.FireAdDisplayed();
         sdk.FireAdHidden();
     },
     false},
    {"DisplayFailed", true, [](ScriptedAdSdk& sdk) { sdk.FireAdDisplayFailed(); }, false},
    {"NoFill", false, [](ScriptedAdSdk& sdk) { sdk.FireAdLoadFailed(); }, false},
};

INSTANTIATE_TEST_SUITE_P(Economy, EachAdvert, testing::Combine(testing::ValuesIn(kPlaces), testing::ValuesIn(kEndings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
