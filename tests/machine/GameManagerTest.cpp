#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "MachineFixture.h"
#include "machine/Mover.h"
#include "platform/core/SceneManager.h"

namespace {

class GameManagerTest : public MachineFixture {
protected:
    void SetUp() override {
        Frame();  // start-up step: the wallet and counters are in place
        game->currentCoinRegenerationTime = 0.0f;
        game->AddCoins(10 - game->coins, false);
    }
};

struct RegenerationCase {
    const char* name;
    std::vector<float> frames;  // seconds of each frame, after a fresh period
    int coinsAdded;
    float timeAfter;            // currentCoinRegenerationTime at the end
    const char* label;          // the countdown after the last frame
};

class Regeneration : public GameManagerTest, public testing::WithParamInterface<RegenerationCase> {};

TEST_P(Regeneration, AddsAtMostOneCoinPerFrameAndShowsTheTruncatedCountdown) {
    const RegenerationCase& c = GetParam();
    for (const float seconds : c.frames) Frame(seconds);
    EXPECT_EQ(game->coins, 10 + c.coinsAdded);
    EXPECT_NEAR(game->currentCoinRegenerationTime, c.timeAfter, 1e-3f);
    EXPECT_EQ(ui->txt_TimeForNextCoin->text, c.label);
    EXPECT_EQ(Preferences::GetInt("Coins"), 10 + c.coinsAdded);
}

INSTANTIATE_TEST_SUITE_P(
    Wallet, Regeneration,
    testing::Values(RegenerationCase{"OneLongFrameOverAPeriod", {31.0f}, 1, 0.0f, "Regen in : 30"},
                    RegenerationCase{"FrameOfAHundredSeconds", {100.0f}, 1, 0.0f, "Regen in : 30"},
                    RegenerationCase{"ExactlyThirty", {10.0f, 10.0f, 10.0f}, 1, 0.0f, "Regen in : 30"},
                    RegenerationCase{"LastSecondShowsZero", {29.5f}, 0, 29.5f, "Regen in : 00"},
                    RegenerationCase{"SevenSecondsLeftIsPadded", {22.5f}, 0, 22.5f, "Regen in : 07"},
                    RegenerationCase{"OvershootIsDropped", {29.0f, 2.0f, 28.5f}, 1, 28.5f, "Regen in : 01"},
                    RegenerationCase{"TwoPeriods", {30.0f, 30.0f}, 2, 0.0f, "Regen in : 30"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, EveryChangeRefreshesTheLabelAndRewritesTheSavedBalance) {
    Preferences::SetInt("Coins", -1);
    ui->txt_Coins->text = "stale";
    game->AddCoins(0, false);
    EXPECT_EQ(ui->txt_Coins->text, "10");
    EXPECT_EQ(Preferences::GetInt("Coins"), 10);
    game->AddCoins(1234557, false);
    EXPECT_EQ(ui->txt_Coins->text, "1234567") << "no grouping separators";
    game->RemoveCoins(1234577, false);
    EXPECT_EQ(game->coins, -10) << "the wallet itself neither clamps nor rejects";
    EXPECT_EQ(ui->txt_Coins->text, "-10");
    EXPECT_EQ(Preferences::GetInt("Coins"), -10);
}

TEST_F(GameManagerTest, BalanceStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    game->coins = std::numeric_limits<std::int32_t>::max() - 1;
    game->AddCoins(5, false);
    EXPECT_EQ(game->coins, std::numeric_limits<std::int32_t>::max());
    game->coins = std::numeric_limits<std::int32_t>::min() + 1;
    game->RemoveCoins(5, false);
    EXPECT_EQ(game->coins, std::numeric_limits<std::int32_t>::min());
}

TEST_F(GameManagerTest, StartMoverSwitchesThePusherOn) {
    GameObject* pusher = dozer->mover.Get();
    pusher->SetActive(false);
    game->StartMover();
    EXPECT_TRUE(pusher->activeSelf());
}

TEST(GameManagerGuard, WithoutTheBackendManagerTheStartupSceneLoadsAndNoInstanceIsSet) {
    Engine engine;
    bool startupBuilt = false;
    engine.RegisterScene(0, [&](Scene&) { startupBuilt = true; });
    engine.RegisterScene(1, [](Scene& scene) { scene.CreateObject("GameManager")->AddComponent<GameManager>(); });
    engine.LoadSceneNow(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(startupBuilt);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
}

struct PusherCase {
    const char* name;
    double clock;
    float share;  // of the way from pos2 to pos1
};

class PusherPosition : public testing::TestWithParam<PusherCase> {};

TEST_P(PusherPosition, IsATriangleWaveOfTheClock) {
    Engine engine;
    Mover* mover = engine.scene().CreateObject("Pusher")->AddComponent<Mover>();
    mover->pos1 = {0, 0.3f, 1.0f};
    mover->pos2 = {0, 0.3f, -1.0f};
    mover->speed = 0.5f;
    const glm::vec3 expected = mover->pos2 + (mover->pos1 - mover->pos2) * GetParam().share;
    EXPECT_TRUE(NearlyEqual(mover->PositionAt(GetParam().clock), expected, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Mover, PusherPosition,
                         testing::Values(PusherCase{"ClockZeroAtPos2", 0.0, 0.0f},
                                         PusherCase{"OneSecondHalfway", 1.0, 0.5f},
                                         PusherCase{"OneLegAtPos1", 2.0, 1.0f},
                                         PusherCase{"ComingBackHalfway", 3.0, 0.5f},
                                         PusherCase{"FullCycleBackAtPos2", 4.0, 0.0f},
                                         PusherCase{"SecondCycleQuarter", 4.5, 0.25f},
                                         PusherCase{"LongAfterStart", 1000.0 + 3.5, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PusherMotion, FollowsTheGameClockFromTheMomentItIsSwitchedOn) {
    Engine engine;
    GameObject* pusher = engine.scene().CreateObject("Pusher");
    Mover* mover = pusher->AddComponent<Mover>();
    mover->pos1 = {0, 0, 2};
    mover->pos2 = {0, 0, -2};
    mover->speed = 0.5f;
    pusher->SetActive(false);
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    pusher->SetActive(true);
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(NearlyEqual(pusher->transform().position(), mover->PositionAt(Time::time()), 1e-5f))
        << "placed at the clock's phase, not at a rest point";
    EXPECT_GT(pusher->transform().position().z, -2.0f + 1.0f);
}

}  // namespace
