/*
 * Drives the fortune wheel through its draw, its resting place, its payout, the free and advert
 * spins, closing, and its layout. The draw cases call a static function on hand-made sectors; the
 * rest start the real game scene through the shared rewards fixture, open the wheel or take it
 * from its panel, and step frames by hand. A spin picks its winner the moment it starts, so a test
 * can read the sector at once and then run time forward to see the angle, the wallet, the backend
 * call or the buttons. Scripted adverts, a scripted backend and recorded events stand in for the
 * outside services, and their order of calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "platform/core/Random.h"
#include "platform/playfab/ScriptedPlayfabClient.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Text.h"
#include "support/LogCapture.h"

namespace {

// Tests compare the whole list of recorded events with this one name, so a second event or a
// differently named one fails them as well as a missing one.
constexpr const char* kSpinEvent = "SpinWheel_lanternbay";

// How far apart two angles lie on the circle, in degrees.
float AngleBetween(float a, float b) {
    // The remainder drops whole turns, and the smaller of the two arcs is the distance. For 359.9
    // and 0.1 the difference is 359.8, so the answer is about 0.2 and not nearly a full turn.
    const float difference = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(difference, 360.0f - difference);
}

// The sector gets no action and no label. A test about payment has to add a RewardCallback itself,
// and a test about artwork has to keep the scene's own sectors.
FortuneWheelSector Sector(float weight, TypeRewardSpin type = TypeRewardSpin::Gold, float prize = 100.0f) {
    FortuneWheelSector sector;
    sector.typeRewardSpin = type;
    sector.RewardValue = prize;
    sector.Probability = weight;
    return sector;
}

// ---- The draw ----

struct DrawCase {
    // GoogleTest uses this as the suffix of the test's name, so within a suite it must be unique
    // and hold nothing but letters, digits and underscores.
    const char* name;
    std::vector<float> weights;
    // The raw draw on the scale of the summed weights, not a fraction from 0 to 1: weights of 25,
    // 25 and 50 are probed with 25.01.
    float draw;
    std::size_t picked;
};

// PickSector is static and takes the draw as an argument, so these cases need neither the game
// scene nor a seeded generator.
class WeightedDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(WeightedDraw, TakesTheFirstSectorWhoseRunningTotalReachesTheDraw) {
    std::vector<FortuneWheelSector> sectors;
    for (const float weight : GetParam().weights) sectors.push_back(Sector(weight));
    EXPECT_EQ(FortuneWheelManager::PickSector(sectors, GetParam().draw), GetParam().picked);
}

// With weights 25, 25, 50 the running totals are 25, 50, 100: a draw of 25 stops at sector 0 and
// 25.01 goes on to sector 1. With 10 and 20 the total ends at 30, so 30.5 reaches nothing and the
// result stays at sector 0.
INSTANTIATE_TEST_SUITE_P(Cases, WeightedDraw,
                         testing::Values(DrawCase{"ADrawOfZeroPicksTheFirstEvenAtWeightZero", {0, 0, 100}, 0.0f, 0},
                                         DrawCase{"WeightZeroIsSkippedOtherwise", {0, 0, 100}, 0.001f, 2},
                                         DrawCase{"TheTopOfTheRangeGoesToTheLast", {0, 0, 100}, 100.0f, 2},
                                         DrawCase{"ABoundaryGoesToTheEarlierSector", {25, 25, 50}, 25.0f, 0},
                                         DrawCase{"JustPastABoundaryGoesToTheNext", {25, 25, 50}, 25.01f, 1},
                                         DrawCase{"ADrawAboveEveryTotalKeepsTheFirst", {10, 20}, 30.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class FortuneWheelTest : public RewardsFixture {
protected:
    /// Lets the spin under way run to its end (and the result come up).
    void FinishSpin() { Run(FortuneWheelManager::kSpinSeconds + 0.2f); }
    // Read from the transform, so this is the angle as drawn. It may differ from an expected angle
    // by a whole turn, which is why tests compare it through AngleBetween.
    float WheelAngle(FortuneWheelManager& wheel) { return wheel.Circle->transform().localEulerAngles().z; }
    /// Turns the sectors' weights so that only sector `k` can win (a draw of exactly 0 aside).
    static void OnlySectorWins(FortuneWheelManager& wheel, std::size_t k) {
        // Zero weights before `k` leave the running total at 0, below a positive draw, and sector
        // `k` lifts it to 100, which covers the rest of the range. The sectors' prizes, actions
        // and labels stay as they were.
        for (std::size_t i = 0; i < wheel.Sectors.size(); ++i) wheel.Sectors[i].Probability = i == k ? 100.0f : 0.0f;
    }
};

// Eight weights of 100 add up to 800, so this also checks that the draw spans the sum of the
// weights. A draw fixed at 0 to 100 would give sector 0 every win.
TEST_F(FortuneWheelTest, EightyThousandSeededSpinsLandOnEachOfEightEqualSectorsWithinTwoPercentOfAnEighth) {
    FortuneWheelManager& wheel = *Wheel();
    wheel.Sectors.assign(8, Sector(100.0f));
    // The fixed seed makes the counts repeatable. It matters because the tolerance is tight:
    // 10,000 wins are expected per sector with 200 allowed either way, while one standard
    // deviation is about 94. Another seed, or extra draws ahead of the loop, can shift a count
    // past the limit although the draw is still fair.
    Random::InitState(20261223u);
    constexpr int kSpins = 80000;
    std::array<int, 8> wins{};
    for (int spin = 0; spin < kSpins; ++spin) {
        // No frame runs between calls, so the wheel does not move. The loop relies on TurnWheel
        // settling the winner before it returns and on drawing anew although the previous spin has
        // not ended.
        wheel.TurnWheel();
        ++wins[wheel.finalSector()];
    }
    for (std::size_t k = 0; k < wins.size(); ++k) {
        EXPECT_NEAR(wins[k], kSpins / 8.0, kSpins / 8.0 * 0.02) << "sector " << k;
    }
}

TEST_F(FortuneWheelTest, WeightsOfZeroZeroAndHundredGiveTheThirdSectorEveryTime) {
    FortuneWheelManager& wheel = *Wheel();
    wheel.Sectors = {Sector(0.0f), Sector(0.0f), Sector(100.0f)};
    for (int spin = 0; spin < 10000; ++spin) {
        wheel.TurnWheel();
        // A fatal assertion ends the loop at the first wrong sector instead of reporting thousands
        // of them.
        ASSERT_EQ(wheel.finalSector(), 2u) << "spin " << spin;
    }
}

// ---- Where the wheel stops ----

struct RestCase {
    const char* name;
    std::size_t sectors;
    std::size_t k;
    // The angles follow (k + 1) * step - 20, where step is 360 / sectors rounded down. Eight
    // sectors give a step of 45, so sector 0 rests at 25 and sector 7 at 340; seven give 51 and
    // not 51.43, so sector 6 rests at 7 * 51 - 20 = 337.
    float restDegrees;
};

// FortuneWheelTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second testing::Test base. The later
// parameterised suites on this fixture do the same.
class RestAngle : public FortuneWheelTest, public testing::WithParamInterface<RestCase> {};

// The scene's own eight sectors, so that the artwork is checked too: the winning prize ends up under the pointer.
TEST_P(RestAngle, EachSectorComesToRestAtItsAngleUnderThePointer) {
    const RestCase& c = GetParam();
    FortuneWheelManager& wheel = OpenWheel();
    // Replacing the sectors loses their labels, so it happens just for a count the scene does not
    // have. The eight-sector cases keep theirs and go on to the artwork check below.
    if (c.sectors != wheel.Sectors.size()) wheel.Sectors.assign(c.sectors, Sector(0.0f));
    OnlySectorWins(wheel, c.k);
    Tap(wheel.FreeTurnButton->gameObject());
    ASSERT_TRUE(wheel.isStarted());
    EXPECT_EQ(wheel.finalSector(), c.k);
    FinishSpin();
    EXPECT_FALSE(wheel.isStarted());
    // Compared directly and not around the circle, so the stored start must already be reduced to
    // a single turn; 385 in place of 25 would fail here.
    EXPECT_NEAR(wheel.startAngle(), c.restDegrees, 1e-3f) << "the next spin's start";
    EXPECT_LT(AngleBetween(WheelAngle(wheel), c.restDegrees), 0.01f) << "the last drawn angle";
    EXPECT_FLOAT_EQ(FortuneWheelManager::RestAngle(c.k, c.sectors), c.restDegrees);

    GameObject* label = wheel.Sectors[c.k].ValueTextObject.Get();
    if (!label) return;  // a wheel of the test's own, without artwork
    // The transform is a 3x3 matrix for 2D points. The 1 in the third place lets its translation
    // apply, so this is the label's own origin in canvas units.
    const glm::vec2 prize(label->GetComponent<RectTransform>()->LocalToCanvas() * glm::vec3(0, 0, 1));
    const glm::vec2 hub(wheel.Circle->GetComponent<RectTransform>()->LocalToCanvas() * glm::vec3(0, 0, 1));
    EXPECT_NEAR(prize.x, hub.x, 1.0f) << "straight under the pointer, above the hub";
    // Equal x alone would also hold for a label straight below the hub; the height rules out a
    // wheel that stopped half a turn off.
    EXPECT_GT(prize.y, hub.y + 200.0f);
}

INSTANTIATE_TEST_SUITE_P(Sectors, RestAngle,
                         testing::Values(RestCase{"EightSectors0", 8, 0, 25}, RestCase{"EightSectors1", 8, 1, 70},
                                         RestCase{"EightSectors2", 8, 2, 115}, RestCase{"EightSectors3", 8, 3, 160},
                                         RestCase{"EightSectors4", 8, 4, 205}, RestCase{"EightSectors5", 8, 5, 250},
                                         RestCase{"EightSectors6", 8, 6, 295}, RestCase{"EightSectors7", 8, 7, 340},
                                         RestCase{"SevenSectors0", 7, 0, 31}, RestCase{"SevenSectors1", 7, 1, 82},
                                         RestCase{"SevenSectors2", 7, 2, 133}, RestCase{"SevenSectors3", 7, 3, 184},
                                         RestCase{"SevenSectors4", 7, 4, 235}, RestCase{"SevenSectors5", 7, 5, 286},
                                         RestCase{"SevenSectors6", 7, 6, 337}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two sectors rest at 295 and 70 degrees, far enough apart that a second spin starting again
// from zero, or from its own target, would show as a jump in its first frame.
TEST_F(FortuneWheelTest, ASecondSpinStartsWhereTheFirstStoppedAndTurnsFourToSixTimes) {
    FortuneWheelManager& wheel = OpenWheel();
    OnlySectorWins(wheel, 6);
    wheel.TurnWheel();
    FinishSpin();
    const float firstRest = WheelAngle(wheel);
    ASSERT_LT(AngleBetween(firstRest, 295.0f), 0.01f);

    OnlySectorWins(wheel, 1);
    wheel.TurnWheel();
    Frame();
    EXPECT_LT(AngleBetween(WheelAngle(wheel), firstRest), 0.05f) << "no jump at the start of the second spin";
    float turned = 0.0f;
    float previous = WheelAngle(wheel);
    while (wheel.isStarted()) {
        Frame();
        const float now = WheelAngle(wheel);
        // Adds up the forward turn frame by frame. Passing from 350 to 10 gives -340 + 720 = 380,
        // which leaves 20. Adding 720 keeps the remainder from going negative, and the sum holds
        // as long as a frame turns the wheel by less than a full circle. A backward step would
        // count as almost 360 and break the upper limit.
        turned += std::fmod(now - previous + 720.0f, 360.0f);
        previous = now;
    }
    EXPECT_LT(AngleBetween(previous, 70.0f), 0.01f);
    // From 295 forward to 70 is 135 degrees plus whole turns, so four or five full turns, about
    // 1575 or 1935 degrees, lie between these limits.
    EXPECT_GT(turned, 4.0f * 360.0f);
    EXPECT_LT(turned, 6.0f * 360.0f);
}

// ---- What a spin pays ----

struct PrizeCase {
    const char* name;
    TypeRewardSpin type;
    float prize;
    const char* shown;
    // Kept apart from `shown` because the two may differ: a prize of 150.75 is shown and logged in
    // full, yet adds 150 to the wallet.
    std::int32_t paid;
    const char* logLine;
};

class SpinPrize : public FortuneWheelTest, public testing::WithParamInterface<PrizeCase> {
protected:
    // The base fixture has already started the scene by now, so backend calls made during start-up
    // do not reach this client or its call list.
    SpinPrize() {
        PlayfabClient::Install(&backend);
        backend.SetLoggedIn(true);
    }
    // Runs before `backend` and the base fixture's game are destroyed, so the scene's teardown
    // cannot call into a client that is gone.
    ~SpinPrize() override { PlayfabClient::Install(nullptr); }

    // One entry per call and not a sum, so a prize credited twice, or split in two, does not pass
    // for a correct payment.
    std::vector<std::int32_t> CoinsCredited() const {
        std::vector<std::int32_t> credited;
        for (const ScriptedPlayfabClient::Call& call : backend.calls()) {
            if (call.name == "AddUserVirtualCurrency" && call.virtualCurrency == "CN") credited.push_back(call.amount);
        }
        return credited;
    }

    ScriptedPlayfabClient backend;
    LogCapture log;
};

// The sector's type decides, not the amount its action passes: a pass that passes 100 pays nothing.
TEST_P(SpinPrize, TheResultPanelShowsThePrizeAndTheWalletAndTheBackendGetItTruncated) {
    const PrizeCase& c = GetParam();
    FortuneWheelManager& wheel = OpenWheel();
    wheel.Sectors = {Sector(100.0f, c.type, c.prize)};
    // The new sectors carry no action, so the payment is attached here. The prize is copied into
    // the action, while the wheel is held by reference and outlives the spin.
    wheel.Sectors[0].RewardCallback.emplace_back([&wheel, prize = c.prize] { wheel.RewardCoins(prize); });
    const std::int32_t wallet = GameManager::Instance()->coins;
    Tap(wheel.FreeTurnButton->gameObject());
    FinishSpin();

    ASSERT_TRUE(wheel.earnedObj->activeSelf());
    EXPECT_EQ(wheel.earnedValueText->text, c.shown);
    EXPECT_EQ(GameManager::Instance()->coins, wallet + c.paid);
    EXPECT_EQ(UIManager::Instance()->txt_Coins->text, std::to_string(wallet + c.paid));
    // A pass must make no currency call whatsoever; a call with amount 0 would leave an entry and
    // fail.
    EXPECT_EQ(CoinsCredited(), c.paid ? std::vector<std::int32_t>{c.paid} : std::vector<std::int32_t>{});
    EXPECT_TRUE(log.Contains(Log::Level::Info, c.logLine));
    EXPECT_EQ(wheel.particle->liveParticles() > 0, c.paid > 0) << "coins burst only for a coin prize";
    Run(FortuneWheelManager::kResultScaleSeconds);
    EXPECT_FLOAT_EQ(wheel.earnedObj->transform().localScale().x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Prizes, SpinPrize,
                         testing::Values(PrizeCase{"HundredCoins", TypeRewardSpin::Gold, 100.0f, "+100", 100,
                                                   "MONEY REWARD = 100"},
                                         PrizeCase{"AFractionIsDropped", TypeRewardSpin::Gold, 150.75f, "+150.75", 150,
                                                   "MONEY REWARD = 150.75"},
                                         PrizeCase{"APassPaysNothing", TypeRewardSpin::Pass, 100.0f,
                                                   "TRY YOUR LUCK NEXT TIME!", 0, "PASS! = "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FortuneWheelTest, EverySpinStartReportsOneEventWhateverItLaterPays) {
    FortuneWheelManager& wheel = OpenWheel();
    OnlySectorWins(wheel, 3);  // the scene's pass
    Tap(wheel.FreeTurnButton->gameObject());
    // Checked before the spin has run its course, which ties the event to the start. The count
    // after the result shows that the end adds no second one.
    EXPECT_EQ(analytics->events, std::vector<std::string>{kSpinEvent});
    FinishSpin();
    EXPECT_EQ(wheel.earnedValueText->text, "TRY YOUR LUCK NEXT TIME!");
    EXPECT_EQ(analytics->events.size(), 1u);
}

// ---- The free spin ----

enum class FirstSpin { Free, Advert };

struct FreeSpinCase {
    const char* name;
    FirstSpin first;
    // True when the first spin came from an advert: it hides the free button for the current run
    // but leaves the stored mark at 0, so the next start offers the free spin again.
    bool freeAfterRestart;
};

class FreeSpin : public FortuneWheelTest, public testing::WithParamInterface<FreeSpinCase> {};

TEST_P(FreeSpin, IsOfferedOncePerInstallation) {
    // A pointer and not a reference, because Restart rebuilds the scene and destroys this wheel.
    // It has to be fetched again before its next use.
    FortuneWheelManager* wheel = &OpenWheel();
    ASSERT_TRUE(Shown(wheel->FreeTurnButton));
    ASSERT_TRUE(Shown(wheel->PaidTurnButton));
    if (GetParam().first == FirstSpin::Free) {
        Tap(wheel->FreeTurnButton->gameObject());
    } else {
        LoadAdvert();
        Tap(wheel->PaidTurnButton->gameObject());
        // The reward comes while the advert still covers the game, so the spin waits for the
        // hidden event that follows.
        sdk->FireAdReceivedReward();
        sdk->FireAdHidden();
    }
    ASSERT_TRUE(wheel->isStarted());
    FinishSpin();
    // The advert button returns some time after the result, so the wait must outlast that delay
    // before its presence or the free button's absence means anything.
    Run(FortuneWheelManager::kPaidButtonReturnSeconds + 0.5f);
    EXPECT_TRUE(Shown(wheel->PaidTurnButton));
    EXPECT_FALSE(Shown(wheel->FreeTurnButton)) << "gone for the rest of this run";
    wheel->ClosePopup();
    wheel = &OpenWheel();
    EXPECT_FALSE(Shown(wheel->FreeTurnButton)) << "reopening does not bring it back";

    Restart();
    wheel = &OpenWheel();
    EXPECT_EQ(Shown(wheel->FreeTurnButton), GetParam().freeAfterRestart);
    EXPECT_EQ(Preferences::GetInt(FortuneWheelManager::kSpinBeforeKey), GetParam().freeAfterRestart ? 0 : 1);
    const float middle = wheel->Circle->GetComponent<RectTransform>()->anchoredPosition.x;
    // The comparison runs both ways: alone, the advert button shares the wheel's x, and beside the
    // free button it must not.
    EXPECT_EQ(wheel->PaidTurnButton->gameObject().GetComponent<RectTransform>()->anchoredPosition.x == middle,
              !GetParam().freeAfterRestart)
        << "alone, the advert spin stands in the middle";
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeSpin,
                         testing::Values(FreeSpinCase{"UsedStaysUsedAcrossARestart", FirstSpin::Free, false},
                                         FreeSpinCase{"AnAdvertSpinFirstLeavesItForTheNextStart", FirstSpin::Advert,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The advert spin ----

enum class AdStep { Reward, Hidden, DisplayFailed, HalfSecond };

struct AdvertCase {
    const char* name;
    bool ready;
    // Played in order after the tap on the advert button. HalfSecond lets game time pass, which
    // separates a reward that comes with the closing from one that comes late.
    std::vector<AdStep> steps;
    bool spins;
};

class AdvertSpin : public FortuneWheelTest, public testing::WithParamInterface<AdvertCase> {};

TEST_P(AdvertSpin, SpinsOnlyOnTheRewardEventInSightOfThePlayerAndOtherwiseGivesTheButtonsBack) {
    const AdvertCase& c = GetParam();
    FortuneWheelManager& wheel = OpenWheel();
    if (c.ready) LoadAdvert();
    Tap(wheel.PaidTurnButton->gameObject());
    EXPECT_EQ(sdk->showRequests.size(), c.ready ? 1u : 0u);
    // Without a loaded advert nothing is requested from the SDK, and both buttons must be there
    // again by the end of the tap's own frame.
    EXPECT_EQ(Shown(wheel.PaidTurnButton), !c.ready) << "hidden while the advert plays; back at once without one";
    EXPECT_EQ(Shown(wheel.FreeTurnButton), !c.ready);
    bool closed = false;
    for (const AdStep step : c.steps) {
        switch (step) {
            case AdStep::Reward:
                sdk->FireAdReceivedReward();
                // Before the advert has gone, the reward is merely remembered. Afterwards it must
                // start the spin within the call itself, as no frame runs between the event and
                // this check.
                EXPECT_EQ(wheel.isStarted(), closed) << "a reward earned under the advert spins once it closes";
                break;
            case AdStep::Hidden:
                sdk->FireAdHidden();
                closed = true;
                break;
            case AdStep::DisplayFailed:
                sdk->FireAdDisplayFailed();
                closed = true;
                break;
            case AdStep::HalfSecond:
                Run(0.5f);
                break;
        }
    }
    // Outlasts the wait for a late reward, so buttons still hidden after an unrewarded close count
    // as a failure. The wait must also stay shorter than a spin, since the rewarded cases expect
    // theirs to be running still.
    Run(FortuneWheelManager::kLateRewardSeconds + 0.1f);
    EXPECT_EQ(analytics->events, c.spins ? std::vector<std::string>{kSpinEvent} : std::vector<std::string>{});
    EXPECT_EQ(wheel.isStarted(), c.spins);
    EXPECT_EQ(Shown(wheel.PaidTurnButton), !c.spins);
    EXPECT_EQ(Shown(wheel.FreeTurnButton), !c.spins) << "the free spin is still to be had";
}

// In the third case 1.5 seconds pass between the close and the reward, and the spin must still
// start and take the buttons away again.
INSTANTIATE_TEST_SUITE_P(
    Events, AdvertSpin,
    testing::Values(
        AdvertCase{"RewardThenClose", true, {AdStep::Reward, AdStep::Hidden}, true},
        AdvertCase{"CloseThenALateReward", true, {AdStep::Hidden, AdStep::HalfSecond, AdStep::Reward}, true},
        AdvertCase{"ARewardLaterThanTheButtons",
                   true,
                   {AdStep::Hidden, AdStep::HalfSecond, AdStep::HalfSecond, AdStep::HalfSecond, AdStep::Reward},
                   true},
        AdvertCase{"ClosedBeforeTheReward", true, {AdStep::HalfSecond, AdStep::Hidden}, false},
        AdvertCase{"DisplayFailed", true, {AdStep::DisplayFailed}, false},
        AdvertCase{"NoAdvertReady", false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Closing and the button's return ----

TEST_F(FortuneWheelTest, TheCloseButtonWaitsForTheSpinAndAWheelClosedMidSpinHoldsItUntilReopened) {
    FortuneWheelManager& wheel = OpenWheel();
    OnlySectorWins(wheel, 0);  // 50 coins
    Tap(wheel.FreeTurnButton->gameObject());
    Run(1.0f);
    // The button refuses during a spin, whereas the direct ClosePopup call further down does close
    // the wheel. That is how the test gets a wheel that is away with its spin unfinished.
    Tap(wheel.btnClose->gameObject());
    EXPECT_TRUE(wheel.gameObject().activeSelf()) << "no closing mid-spin";

    const std::int32_t wallet = GameManager::Instance()->coins;
    wheel.ClosePopup();
    Run(10.0f);
    EXPECT_TRUE(wheel.isStarted()) << "the spin waits while the wheel is away";
    // The wallet refills by itself over the ten seconds. Measuring that share here lets the last
    // wallet check single out the 50 coins of the prize.
    const std::int32_t regenerated = GameManager::Instance()->coins - wallet;
    OpenWheel();
    EXPECT_FALSE(wheel.earnedObj->activeSelf());
    // About one second of the spin ran before the close. These 2.8 seconds stop just short of the
    // end and the next 0.4 pass it, so time spent closed must not have counted.
    Run(2.8f);
    EXPECT_TRUE(wheel.isStarted()) << "three seconds were left";
    Run(0.4f);
    EXPECT_FALSE(wheel.isStarted());
    EXPECT_EQ(GameManager::Instance()->coins, wallet + regenerated + 50) << "paid at the end";
    Tap(wheel.btnClose->gameObject());
    EXPECT_FALSE(wheel.gameObject().activeSelf());
}

TEST_F(FortuneWheelTest, TheAdvertButtonGrowsBackTwoRealSecondsAfterTheResultEvenPausedOrClosed) {
    FortuneWheelManager& wheel = OpenWheel();
    Tap(wheel.FreeTurnButton->gameObject());
    while (wheel.isStarted()) Frame();
    // The loop above stops on the very frame the spin ends, so the wait for the button is measured
    // from the result. FinishSpin would overshoot by a fraction of a second.
    ASSERT_TRUE(wheel.earnedObj->activeSelf());
    wheel.ClosePopup();
    // Stops scaled time, so the button returns only if its delay and its growth count real time.
    // The fixture's destructor sets the scale back to 1 for the next test.
    Time::SetTimeScale(0.0f);
    Run(FortuneWheelManager::kPaidButtonReturnSeconds - 0.1f);
    // Looks at the button's own flag. With the wheel closed, Shown would be false whatever the
    // button did, because it also asks about the parents.
    EXPECT_FALSE(wheel.PaidTurnButton->gameObject().activeSelf());
    // Ends 0.05 seconds past the delay, early in the growth, so the button is there but still
    // small and not yet clickable.
    Run(0.15f);
    ASSERT_TRUE(wheel.PaidTurnButton->gameObject().activeSelf());
    EXPECT_FALSE(wheel.PaidTurnButton->interactable) << "not while it grows";
    EXPECT_LT(wheel.PaidTurnButton->transform().localScale().x, 1.0f);
    Run(FortuneWheelManager::kResultScaleSeconds);
    EXPECT_TRUE(wheel.PaidTurnButton->interactable);
    EXPECT_FLOAT_EQ(wheel.PaidTurnButton->transform().localScale().x, 1.0f);
}

// ---- Layout ----

struct ScreenCase {
    const char* name;
    int width;
    int height;
};

class WheelLayout : public FortuneWheelTest, public testing::WithParamInterface<ScreenCase> {};

// Canvas rectangles of an element, to compare with others.
struct Box {
    glm::vec2 min;
    glm::vec2 max;
};

// Gives the upright rectangle around all the corners, so a turned element gets a larger box than
// its own size: a square at 45 degrees comes out about 1.41 times as wide.
Box BoxOf(const GameObject& object) {
    const auto corners = object.GetComponent<RectTransform>()->CanvasCorners();
    Box box{corners[0], corners[0]};
    for (const glm::vec2 corner : corners) {
        box.min = glm::min(box.min, corner);
        box.max = glm::max(box.max, corner);
    }
    return box;
}

// Shared edges count as inside, so an element flush with the screen's border passes.
bool Inside(const Box& inner, const Box& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// Clamping the centre to the box gives the box's nearest point. For a disc of radius 100 at the
// origin and a box starting at (80, 80), that point is about 113 away, so they are apart although
// the disc's bounding square reaches into the box. A centre inside the box gives distance 0 and
// counts as meeting.
bool DiscMeetsBox(glm::vec2 centre, float radius, const Box& box) {
    const glm::vec2 nearest = glm::clamp(centre, box.min, box.max);
    return glm::distance(nearest, centre) < radius;
}

// Strict comparisons: boxes that merely share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_P(WheelLayout, NothingOverlapsAndEverythingIsOnTheScreen) {
    Screen::SetSize(GetParam().width, GetParam().height);
    Run(1.0f);  // the HUD's columns slide to their places on this screen
    // A locked free-bills button: its countdown stays on the screen and clear of the buttons above and below.
    for (int use = 0; use < 3; ++use) TapHudButton("FreeDollarButton");
    Frame();
    GameObject& freeBills = *game.engine().scene().Find("FreeDollarButton");
    const GameObject& countdown = *freeBills.FindChild("Lock")->FindChild("Countdown");
    ASSERT_TRUE(countdown.activeInHierarchy());
    const Box timer = BoxOf(countdown);
    // Corners are measured in canvas units, so the screen is taken as the canvas's size and not as
    // the pixel size set above.
    const Box screen{{0, 0}, freeBills.GetComponentInParent<Canvas>()->size()};
    EXPECT_TRUE(Inside(timer, screen));
    for (const GameObject* neighbour : freeBills.transform().parent()->transform().children()) {
        if (neighbour == &freeBills) continue;
        EXPECT_FALSE(Overlap(timer, BoxOf(*neighbour))) << neighbour->name;
        // The caption has a rectangle of its own, which the neighbour's box does not take into
        // account, so it is compared separately.
        EXPECT_FALSE(Overlap(timer, BoxOf(*neighbour->FindChild("Caption")))) << neighbour->name;
    }

    // The wheel's parts, in the card on the screen, apart; the wheel is a disc, so its corners do not count.
    FortuneWheelManager& wheel = OpenWheel();
    const GameObject& card = *wheel.Circle->transform().parent();
    const Box circle = BoxOf(*wheel.Circle.Get());
    const glm::vec2 hub = (circle.min + circle.max) * 0.5f;
    // Half the box's width is the radius only while the wheel stands unturned. It holds here
    // because no spin has run; after one, the box would be wider than the disc.
    const float radius = (circle.max.x - circle.min.x) * 0.5f;
    const std::vector<const GameObject*> parts{&card, wheel.Circle.Get(), &wheel.FreeTurnButton->gameObject(),
                                               &wheel.PaidTurnButton->gameObject(), &wheel.btnClose->gameObject()};
    for (const GameObject* part : parts) EXPECT_TRUE(Inside(BoxOf(*part), screen)) << part->name;
    for (const Handle<Button>& button : {wheel.FreeTurnButton, wheel.PaidTurnButton, wheel.btnClose}) {
        EXPECT_FALSE(DiscMeetsBox(hub, radius, BoxOf(button->gameObject()))) << button->gameObject().name;
    }
    EXPECT_FALSE(Overlap(BoxOf(wheel.FreeTurnButton->gameObject()), BoxOf(wheel.PaidTurnButton->gameObject())));
    // No spin has run, so the result panel is not on show; its rectangle is compared all the same,
    // since the advert button comes back while the result may still be up.
    EXPECT_FALSE(Overlap(BoxOf(*wheel.earnedObj.Get()), BoxOf(wheel.PaidTurnButton->gameObject())))
        << "the result stays clear of the returning button";
}

INSTANTIATE_TEST_SUITE_P(Screens, WheelLayout,
                         testing::Values(ScreenCase{"Portrait540x960", 540, 960},
                                         ScreenCase{"Landscape1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
