/*
 * Tests the game manager's wallet, its timed free coin, the switch that starts the pusher, and its
 * guard for a missing backend manager. Time is fed in by passing a length to each frame, so a
 * whole period takes one call instead of many steps. A change to the wallet shows in three places,
 * the field, the label and the saved preference, and the tests compare them. The guard test builds
 * its own engine, because the shared fixture includes the backend manager.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "MachineFixture.h"
#include "platform/core/SceneManager.h"

namespace {

class GameManagerTest : public MachineFixture {
protected:
    void SetUp() override {
        Frame();  // start-up step: the wallet and counters are in place
        // Done after the start-up frame, which has a length of its own and would otherwise already
        // count towards the period.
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

// The timer starts at 0 and the balance at 10, so each row states the coins added and the time
// left in the timer. The saved balance must match as well.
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
    // Both the saved value and the label are spoiled first, so adding 0 has to write them again
    // even though the balance stays the same.
    Preferences::SetInt("Coins", -1);
    ui->txt_Coins->text = "stale";
    game->AddCoins(0, false);
    EXPECT_EQ(ui->txt_Coins->text, "10");
    EXPECT_EQ(Preferences::GetInt("Coins"), 10);
    game->AddCoins(1234557, false);
    EXPECT_EQ(ui->txt_Coins->text, "1234567") << "no grouping separators";
    // Taking 1234577 from 1234567 leaves -10, which is shown and saved with its sign.
    game->RemoveCoins(1234577, false);
    EXPECT_EQ(game->coins, -10) << "the wallet itself neither clamps nor rejects";
    EXPECT_EQ(ui->txt_Coins->text, "-10");
    EXPECT_EQ(Preferences::GetInt("Coins"), -10);
}

TEST_F(GameManagerTest, BalanceStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    // The field is set directly to get one step from the limit. Adding 5 would pass it by 4, and
    // the balance must stop at the limit; the lower end mirrors this.
    game->coins = std::numeric_limits<std::int32_t>::max() - 1;
    game->AddCoins(5, false);
    EXPECT_EQ(game->coins, std::numeric_limits<std::int32_t>::max());
    game->coins = std::numeric_limits<std::int32_t>::min() + 1;
    game->RemoveCoins(5, false);
    EXPECT_EQ(game->coins, std::numeric_limits<std::int32_t>::min());
}

// The restore stands the pusher in place with its motion held; StartMover lets it go.
TEST_F(GameManagerTest, StartMoverSwitchesThePusherAndItsMotionOn) {
    GameObject* pusher = dozer->mover.Get();
    // The object and its motion component are switched off separately, because StartMover has to
    // turn on both.
    pusher->SetActive(false);
    game->PusherMover()->SetEnabled(false);
    game->StartMover();
    EXPECT_TRUE(pusher->activeSelf());
    EXPECT_TRUE(game->PusherMover()->enabled());
}

TEST(GameManagerGuard, WithoutTheBackendManagerTheStartupSceneLoadsAndNoInstanceIsSet) {
    Engine engine;
    bool startupBuilt = false;
    engine.RegisterScene(0, [&](Scene&) { startupBuilt = true; });
    engine.RegisterScene(1, [](Scene& scene) { scene.CreateObject("GameManager")->AddComponent<GameManager>(); });
    engine.LoadSceneNow(1);
    // Already true right after loading, before a frame has run, so other code cannot pick up an
    // instance from the scene that is about to be left.
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // The change to scene 0 is only expected once this frame has run.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(startupBuilt);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
}

}  // namespace
