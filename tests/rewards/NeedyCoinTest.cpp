#include <gtest/gtest.h>

#include <string>

#include "EconomyFixture.h"
#include "machine/CoinLedger.h"
#include "machine/DozerMachine.h"
#include "platform/ui/CanvasGroup.h"
#include "rewards/NeedyCoin.h"

namespace {

// The out-of-coins offer on the real scene, opened the only way there is: a tap on the playfield with an empty
// wallet.
class NeedyCoinTest : public EconomyFixture {
protected:
    NeedyCoin* Offer() { return NeedyCoin::Instance(); }
    bool OfferShown() { return Offer() && Offer()->gameObject().activeSelf(); }
    std::string OfferText() { return Offer()->coinText->text; }
    static std::string TextFor(std::int32_t amount) {
        return "You don't have enough coins to push. Get <size=45><color=#4FFF2F>" + std::to_string(amount) +
               "</color></size> coins by watching ads";
    }
    void EmptyWalletAndTap() {
        wallet().RemoveCoins(wallet().coins, false);
        TapPlayfield();
        Run(kSettle);
    }
    void Watch() {
        FillAdvert();
        TapPath(Offer()->gameObject(), {"PrimaryButton"});
        WatchAdvert();
    }
};

TEST_F(NeedyCoinTest, ATapWithCoinsDropsOneAndATapWithoutOpensTheOfferWithTheRemoteBounds) {
    PlayfabGameSettings& settings = PlayfabManager::Instance()->playfabGameSettings;
    settings.needyCoinRewardMin = 40;
    settings.needyCoinRewardMax = 41;
    wallet().RemoveCoins(wallet().coins - 1, false);
    TapPlayfield();
    EXPECT_EQ(wallet().coins, 0);
    EXPECT_EQ(NeedyCoin::Instance(), nullptr) << "not created before its first showing";
    TapPlayfield();
    ASSERT_TRUE(OfferShown());
    EXPECT_EQ(Offer()->amount, 40);
    EXPECT_EQ(OfferText(), TextFor(40)) << "the first showing shows the amount it drew";
}

TEST_F(NeedyCoinTest, ClosingWithoutWatchingKeepsTheAmountAndAPaymentDrawsANewOne) {
    EmptyWalletAndTap();
    const std::int32_t first = Offer()->amount;
    // Later draws come from a range the first amount is not in, so a new draw shows.
    Offer()->minCoin = first + 100;
    Offer()->maxCoin = first + 101;
    TapPath(Offer()->gameObject(), {"CloseButton"});
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(wallet().coins, 0) << "closed without watching: nothing paid";
    TapPlayfield();
    ASSERT_TRUE(OfferShown());
    EXPECT_EQ(Offer()->amount, first);
    EXPECT_EQ(OfferText(), TextFor(first));

    Run(kSettle);
    Watch();
    EXPECT_EQ(wallet().coins, first);
    EXPECT_EQ(Toast(), "Earned +" + std::to_string(first) + " coins!");
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(Offer()->amount, first + 100);

    wallet().RemoveCoins(wallet().coins, false);
    TapPlayfield();
    EXPECT_EQ(OfferText(), TextFor(first + 100));
}

TEST_F(NeedyCoinTest, ATapWithNoCoinsWhileTheOfferShowsDoesNothing) {
    EmptyWalletAndTap();
    const std::int64_t made = CoinLedger::Instance()->coinsCreated;
    const std::int32_t amount = Offer()->amount;
    const float alpha = Offer()->canvasGroup->alpha;
    // Straight to the machine, as a tap the interface did not take would go.
    GameManager::Instance()->dozer->SpawnCoin({0.0f, 0.0f, 2.0f});
    TapPlayfield();
    EXPECT_TRUE(OfferShown());
    EXPECT_FLOAT_EQ(Offer()->canvasGroup->alpha, alpha) << "not presented again";
    EXPECT_EQ(Offer()->amount, amount);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, made);
    EXPECT_EQ(wallet().coins, 0);
}

TEST_F(NeedyCoinTest, ItFadesInQuickerThanTheOtherPopupsAndClosesSilently) {
    wallet().RemoveCoins(wallet().coins, false);
    TapPlayfield();
    CanvasGroup& group = *Offer()->canvasGroup.Get();
    Run(NeedyCoin::kOfferFadeSeconds - 0.05f);
    EXPECT_LT(group.alpha, 1.0f);
    Run(0.1f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    Run(kSettle);
    audio.started.clear();
    TapPath(Offer()->gameObject(), {"CloseButton"});
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(audio.started.empty());
}

// A player hammering the playfield as the coins run out: the taps after the one that opened the offer land on
// its growing card and start no advert.
TEST_F(NeedyCoinTest, TapsWhileTheOfferGrowsInStartNoAdvert) {
    FillAdvert();
    wallet().RemoveCoins(wallet().coins, false);
    TapPlayfield();
    ASSERT_TRUE(OfferShown());
    Offer()->popup->transform().SetLocalScale(glm::vec3(1.0f));  // where the finger lands is the Watch button
    TapPath(Offer()->gameObject(), {"PrimaryButton"});
    EXPECT_TRUE(sdk->showRequests.empty());
    Run(kSettle);
    TapPath(Offer()->gameObject(), {"PrimaryButton"});
    EXPECT_EQ(sdk->showRequests.size(), 1u);
}

}  // namespace
