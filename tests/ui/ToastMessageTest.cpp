/*
 * Plays messages on the two toast channels and samples them at chosen moments just before and
 * after each change. A general toast pops in over one second, bursts its particles, fades from 4 s
 * and is hidden at 4.5 s. A coin toast fades from 2.5 s and frees its channel at 3 s. The channels
 * treat a second message differently: the general one replaces the text at once, while the coin
 * one drops the message as long as isPlaying is set. A notice uses the general channel without the
 * burst.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"

namespace {

class ToastMessageTest : public UiFixture {
protected:
    ToastMessage& toast() { return *game->toast; }
    // Shown means that the container is switched on. Alpha is a separate matter: a container can
    // be hidden while a fade is still changing its alpha.
    bool GeneralShown() { return toast().canvasGroup->gameObject().activeSelf(); }
    bool CoinShown() { return toast().coinCanvasGroup->gameObject().activeSelf(); }
    float TextScale(const Handle<Text>& text) { return text->transform().localScale().x; }
};

// Frames of 1/60 s; each case runs on real time, so the game is paused throughout.
TEST_F(ToastMessageTest, PopsInOverASecondWithAnOvershootThenBurstsItsParticles) {
    Time::SetTimeScale(0.0f);
    toast().PlayToastMessage("Coin Shower!");
    EXPECT_TRUE(GeneralShown());
    EXPECT_FLOAT_EQ(toast().canvasGroup->alpha, 1.0f);
    EXPECT_EQ(toast().toastMessage->text, "Coin Shower!");
    EXPECT_FLOAT_EQ(TextScale(toast().toastMessage), 0.0f);
    float largest = 0.0f;
    // 55 frames are about 0.92 s, just short of the one-second pop-in. The overshoot has been seen
    // by then, but the burst must not have come yet.
    for (int frame = 0; frame < 55; ++frame) {
        Frame();
        largest = std::max(largest, TextScale(toast().toastMessage));
    }
    EXPECT_GT(largest, 1.05f) << "out-back overshoots";
    EXPECT_EQ(toast().particle->liveParticles(), 0u) << "not before the pop-in ends";
    // Brings the time to about 1.07 s, past the end of the pop-in, where the scale has settled and
    // the particles are out.
    Run(0.15f);
    EXPECT_FLOAT_EQ(TextScale(toast().toastMessage), 1.0f);
    EXPECT_GT(toast().particle->liveParticles(), 0u);
}

TEST_F(ToastMessageTest, AGeneralToastFadesFromFourSecondsAndIsGoneAtFourAndAHalf) {
    Time::SetTimeScale(0.0f);
    toast().PlayToastMessage("+20 Coins!");
    // The three samples fall at 3.95 s, 4.25 s and 4.55 s: before the fade, in the middle of it
    // and after its end.
    Run(3.95f);
    EXPECT_FLOAT_EQ(toast().canvasGroup->alpha, 1.0f);
    Run(0.3f);
    EXPECT_GT(toast().canvasGroup->alpha, 0.0f);
    EXPECT_LT(toast().canvasGroup->alpha, 1.0f);
    EXPECT_TRUE(GeneralShown());
    Run(0.3f);
    EXPECT_FALSE(GeneralShown());
}

// The first call's fade is not cancelled: it hides the second message 2 seconds into it, and the second call's
// own fade later finds the container hidden and simply runs again.
TEST_F(ToastMessageTest, AnEarlierGeneralToastsFadeHidesALaterOne) {
    // Time is counted from this call. Its fade runs from 4 s to 4.5 s, and that of the second
    // call, made at 2 s, from 6 s to 6.5 s.
    toast().PlayToastMessage("Random Coin!");
    Run(2.0f);
    toast().PlayToastMessage("Giant Coin!");
    EXPECT_EQ(toast().toastMessage->text, "Giant Coin!") << "replaced at once";
    EXPECT_FLOAT_EQ(TextScale(toast().toastMessage), 0.0f) << "and pops in again";
    Run(2.55f);  // 4.55 s after the first call
    EXPECT_FALSE(GeneralShown()) << "hidden by the first call's fade";
    EXPECT_EQ(toast().toastMessage->text, "Giant Coin!");
    Run(1.7f);  // 6.25 s: the second call's fade is running
    EXPECT_FALSE(GeneralShown());
    EXPECT_LT(toast().canvasGroup->alpha, 0.5f);
    Run(0.5f);
    EXPECT_FALSE(GeneralShown());
    EXPECT_FLOAT_EQ(toast().canvasGroup->alpha, 0.0f);
}

// secondsApart is the gap between the two calls, and secondShown tells whether the second message
// takes the channel. The limit is 3 s: at 2.8 s the first toast is fading but still holds the
// channel, and at 3.1 s it has let go.
struct CoinCase {
    const char* name;
    float secondsApart;
    bool secondShown;
};

class CoinChannel : public ToastMessageTest, public testing::WithParamInterface<CoinCase> {};

TEST_P(CoinChannel, ShowsOneCoinToastAtATime) {
    toast().PlayCoinToastMessage("+5 Coins!");
    EXPECT_TRUE(toast().isPlaying);
    Run(GetParam().secondsApart);
    toast().PlayCoinToastMessage("+7 Coins!");
    // A message that arrives while the channel is taken leaves the old text in place.
    EXPECT_EQ(toast().coinToastMessage->text, GetParam().secondShown ? "+7 Coins!" : "+5 Coins!");
    EXPECT_EQ(CoinShown(), true);
    // True in either outcome: the channel is held by the first toast if the second was lost, and
    // by the second if it was shown.
    EXPECT_TRUE(toast().isPlaying);
}

INSTANTIATE_TEST_SUITE_P(Toasts, CoinChannel,
                         testing::Values(CoinCase{"OneSecondApartTheSecondIsLost", 1.0f, false},
                                         CoinCase{"WhileFadingTheSecondIsLost", 2.8f, false},
                                         CoinCase{"AfterThreePointOneSecondsBothShow", 3.1f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToastMessageTest, ACoinToastFadesFromTwoAndAHalfSecondsAndFreesTheChannelAtThree) {
    Time::SetTimeScale(0.0f);
    toast().PlayCoinToastMessage("+9 Coins!");
    // The samples fall at 2.45 s, 2.75 s and 3.05 s. In the middle one the toast is fading, yet
    // isPlaying must still be set, because the channel is freed at the end of the fade, not at its
    // start.
    Run(2.45f);
    EXPECT_FLOAT_EQ(toast().coinCanvasGroup->alpha, 1.0f);
    Run(0.3f);
    EXPECT_LT(toast().coinCanvasGroup->alpha, 1.0f);
    EXPECT_TRUE(toast().isPlaying);
    Run(0.3f);
    EXPECT_FALSE(CoinShown());
    EXPECT_FALSE(toast().isPlaying);
}

// The name is kept apart from the text because test names may not contain the spaces and signs
// that the messages have.
struct BurstCase {
    const char* text;
    IconKind particles;
    const char* name;
};

class GeneralBurst : public ToastMessageTest, public testing::WithParamInterface<BurstCase> {};

// A coin reward used to throw gems while the gem count stayed.
TEST_P(GeneralBurst, ThrowsWhatTheMessagePays) {
    // Leaves the particles set to gems first. A message that pays coins or a vehicle must
    // therefore change the icon itself and cannot pass on a value left from before.
    toast().PlayToastMessage("Earned +2 Dollars!");
    toast().PlayToastMessage(GetParam().text);
    EXPECT_EQ(toast().particle->icon, GetParam().particles);
}

INSTANTIATE_TEST_SUITE_P(Toasts, GeneralBurst,
                         testing::Values(BurstCase{"Earned +70 coins!", IconKind::Coin, "EarnedCoins"},
                                         BurstCase{"+20 Coins!", IconKind::Coin, "CoinPack"},
                                         BurstCase{"Coin Shower!", IconKind::Coin, "CoinShower"},
                                         BurstCase{"Earned +2 Dollars!", IconKind::Gem, "EarnedDollars"},
                                         BurstCase{"+2 Bills!", IconKind::Gem, "BillPack"},
                                         BurstCase{"Random Vehicle!", IconKind::Circle, "Vehicle"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A link that cannot open is news, not a reward: nothing bursts over the popup it came from.
TEST_F(ToastMessageTest, ANoticePopsInAndFadesLikeAToastWithoutABurst) {
    toast().PlayNotice("Could not open\nhttps://lanternbay.example/terms");
    // At 1.2 s the pop-in has ended and a toast would have burst. The later run brings the total
    // to 4.6 s, past the end of the fade at 4.5 s.
    Run(1.2f);
    EXPECT_TRUE(GeneralShown());
    EXPECT_FLOAT_EQ(TextScale(toast().toastMessage), 1.0f);
    EXPECT_EQ(toast().particle->liveParticles(), 0u);
    Run(3.4f);
    EXPECT_FALSE(GeneralShown());
}

TEST_F(ToastMessageTest, BothChannelsShowAtOnceAndEachKeepsItsOwnTime) {
    toast().PlayToastMessage("Coin Wall!");
    toast().PlayCoinToastMessage("+6 Coins!");
    // At 3.1 s the coin toast has ended at its 3 s, while the general one does not begin to fade
    // until 4 s.
    Run(3.1f);
    EXPECT_TRUE(GeneralShown());
    EXPECT_FALSE(CoinShown());
    EXPECT_EQ(toast().toastMessage->text, "Coin Wall!");
}

}  // namespace
