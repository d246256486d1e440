/*
 * Exercises what the machine does besides ordinary coins: timed and requested drops of power coins
 * and vehicles, the rarity draw of vehicles, the side walls, the camera shake and a spinning part.
 * Most tests set public fields on the fixture's components, run simulated time, then read the
 * containers, counters and stored preferences. The timer rule and the rarity bands are also
 * checked as plain functions, case by case, so a failure there explains failures in the longer
 * runs. Settings that shape a timer's interval are written before the first frame, because the
 * interval is drawn at the start.
 */
#include <gtest/gtest.h>

#include <map>

#include <fmt/format.h>
#include <string>

#include "MachineFixture.h"
#include "machine/AutoRotate.h"
#include "machine/DropTimer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"

namespace {

class SpecialDropsTest : public MachineFixture {
protected:
    // Whatever does not carry one of the three plain tags counts as a power coin, so a new
    // ordinary kind of coin has to be added to this test. Objects already marked destroyed can
    // still be listed as children and are left out.
    int PowerCoinsOnPlayfield() const {
        int count = 0;
        for (const GameObject* child : coinContainer->transform().children()) {
            if (!child->isDestroyed() && child->tag != "Coin" && child->tag != "BigCoin" && child->tag != "XPCoin") ++count;
        }
        return count;
    }
};

struct TimerCase {
    const char* name;
    int count;
    int cap;
    float currentTime;
    float delta;
    bool fires;
    float timeAfter;
};

class DropTimer : public testing::TestWithParam<TimerCase> {};

TEST_P(DropTimer, RunsBelowTheCapFiresAtTheIntervalAndDropsTheOvershoot) {
    const TimerCase& c = GetParam();
    // The timer writes the new time back through its first argument, so it gets a local copy that
    // can be compared afterwards.
    float currentTime = c.currentTime;
    EXPECT_EQ(AdvanceDropTimer(currentTime, 60.0f, c.count, c.cap, c.delta), c.fires);
    EXPECT_FLOAT_EQ(currentTime, c.timeAfter);
}

// With an interval of 60, 59 + 30 = 89 fires once and restarts from 0, not from 29. At or above
// the cap the time is not advanced at all: 59 stays 59 although the 5 seconds would have passed
// the interval.
INSTANTIATE_TEST_SUITE_P(
    Timers, DropTimer,
    testing::Values(TimerCase{"Accumulates", 0, 3, 10.0f, 5.0f, false, 15.0f},
                    TimerCase{"FiresAtTheInterval", 2, 3, 59.0f, 1.0f, true, 0.0f},
                    TimerCase{"OvershootDropped", 0, 3, 59.0f, 30.0f, true, 0.0f},
                    TimerCase{"StandsStillAtTheCap", 3, 3, 59.0f, 5.0f, false, 59.0f},
                    TimerCase{"StandsStillAboveTheCap", 4, 3, 10.0f, 5.0f, false, 10.0f},
                    TimerCase{"NegativeCountRuns", -1, 3, 0.0f, 61.0f, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialDropsTest, TimedPowerCoinsStopAtTheCapAndResumeWhereTheyStoppedWhenOneIsCollected) {
    // Equal bounds leave the random interval one possible value, so the drops come at about 10, 20
    // and 30 seconds.
    coinHandler->minTimToSpawn = 10.0f;
    coinHandler->maxTimToSpawn = 10.0f;
    Run(35.0f);
    EXPECT_EQ(coinHandler->currentOnMachine, 3);
    EXPECT_EQ(PowerCoinsOnPlayfield(), 3);
    EXPECT_EQ(Preferences::GetInt("PowerCoinsOnMachine"), 3);
    // The third drop reset the time and brought the count to the cap in one go, so the timer
    // stopped close to zero.
    const float stoppedAt = coinHandler->currentTime;
    Run(30.0f);
    EXPECT_EQ(PowerCoinsOnPlayfield(), 3) << "the timer stands still at the cap";
    EXPECT_FLOAT_EQ(coinHandler->currentTime, stoppedAt);
    // Only the counter is lowered and no coin is removed, which is why the playfield ends with 4
    // power coins while the count reads 3.
    coinHandler->currentOnMachine = 2;  // one collected
    // This stops a tenth of a second short of the interval and the next run goes past it, so the
    // drop is pinned to the time left from where the timer stood.
    Run(10.0f - stoppedAt - 0.1f);
    EXPECT_EQ(PowerCoinsOnPlayfield(), 3);
    Run(0.2f);
    EXPECT_EQ(PowerCoinsOnPlayfield(), 4);
    EXPECT_EQ(coinHandler->currentOnMachine, 3);
}

TEST_F(SpecialDropsTest, CountAtMinusOneLetsTheTimerDropFourBeforeItStops) {
    coinHandler->minTimToSpawn = 5.0f;
    coinHandler->maxTimToSpawn = 5.0f;
    // The count goes from -1 through 0, 1 and 2 to 3, which makes four drops by about 20 seconds.
    // The rest of the minute has room for eight more and shows that none comes.
    coinHandler->currentOnMachine = -1;
    Run(60.0f);
    EXPECT_EQ(PowerCoinsOnPlayfield(), 4);
    EXPECT_EQ(coinHandler->currentOnMachine, 3);
}

TEST_F(SpecialDropsTest, IntervalIsDrawnBetweenTheBoundsAtStartAndAfterEachDrop) {
    coinHandler->minTimToSpawn = 20.0f;
    coinHandler->maxTimToSpawn = 25.0f;
    // The cap is far above the 30 rounds, so the timer never stands still and each forced drop
    // draws a new interval.
    coinHandler->maxCoinsAllowed = 1000;
    for (int drop = 0; drop < 30; ++drop) {
        Frame();
        ASSERT_GE(coinHandler->timeToSpawnDiffCoin, 20.0f);
        ASSERT_LE(coinHandler->timeToSpawnDiffCoin, 25.0f);
        // Putting the time at the interval makes the next frame fire, so each round checks a fresh
        // draw without waiting 20 seconds or more.
        coinHandler->currentTime = coinHandler->timeToSpawnDiffCoin;
    }
}

TEST_F(SpecialDropsTest, RequestedDropsLandInTheirAreaAtHeightSixWithoutCounting) {
    std::map<std::string, int> kinds;
    for (int i = 0; i < 200; ++i) {
        coinHandler->SpawnRandomCoin();
        // A new drop is appended to the container, so the last child is the one just requested.
        const GameObject* coin = coinContainer->transform().GetChild(coinContainer->transform().childCount() - 1);
        const glm::vec3 at = coin->transform().position();
        ASSERT_FLOAT_EQ(at.y, 6.0f);
        ASSERT_GE(at.x, -2.0f);
        ASSERT_LE(at.x, 2.0f);
        ASSERT_GE(at.z, -2.0f);
        ASSERT_LE(at.z, 0.5f);
        ++kinds[coin->tag];
    }
    EXPECT_EQ(kinds.size(), 5u) << "every power coin kind turns up";
    EXPECT_EQ(coinHandler->currentOnMachine, 0);
    coinHandler->SpawnBigCoin();
    EXPECT_TRUE(coinContainer->transform().GetChild(200)->CompareTag("BigCoin"));
    coinHandler->SpawnXPCoin();
    EXPECT_TRUE(coinContainer->transform().GetChild(201)->CompareTag("XPCoin"));
    EXPECT_FLOAT_EQ(coinHandler->diffCoinSpawnPos.y, 6.0f);
    // The ledger does count requested drops, 200 + 1 + 1, although the on-machine counter above
    // stays at 0.
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, 202);
}

TEST_F(SpecialDropsTest, VehicleTimerTakesTheRemoteSettingsAndStopsAtTheirCap) {
    PlayfabGameSettings& settings = PlayfabManager::Instance()->playfabGameSettings;
    settings.vehicleMinTimeSpawn = 30;
    settings.vehicleMaxTimeSpawn = 60;
    settings.maxVehicleAllowed = 5;
    // The first frame copies the remote settings into the spawner and draws the first interval
    // from them.
    Frame();
    EXPECT_FLOAT_EQ(vehicles->minTimToSpawn, 30.0f);
    EXPECT_FLOAT_EQ(vehicles->maxTimToSpawn, 60.0f);
    EXPECT_EQ(vehicles->maxVehiclesAllowed, 5);
    const float first = vehicles->timeToSpawnItem;
    EXPECT_GE(first, 30.0f);
    EXPECT_LE(first, 60.0f);
    Run(first - 0.1f);
    EXPECT_EQ(vehicleContainer->transform().childCount(), 0);
    Run(0.2f);
    EXPECT_EQ(vehicleContainer->transform().childCount(), 1);
    EXPECT_EQ(vehicles->currentOnMachine, 1);
    EXPECT_EQ(Preferences::GetInt("VehiclesOnMachine"), 1);
    const glm::vec3 at = vehicles->carSpawnPos;
    EXPECT_FLOAT_EQ(at.y, 6.0f);
    EXPECT_TRUE(at.x >= -2.0f && at.x <= 2.0f && at.z >= -2.0f && at.z <= 0.5f);
    // The four drops still due take at most 4 * 60 = 240 seconds, so 400 is enough for the slowest
    // draws and leaves time in which a sixth vehicle would show.
    Run(400.0f);
    EXPECT_EQ(vehicles->currentOnMachine, 5);
    EXPECT_EQ(vehicleContainer->transform().childCount(), 5);
}

TEST_F(SpecialDropsTest, RequestedVehicleDoesNotCount) {
    vehicles->SpawnCarFromRandomGroup();
    EXPECT_EQ(vehicleContainer->transform().childCount(), 1);
    EXPECT_EQ(vehicles->currentOnMachine, 0);
    EXPECT_TRUE(vehicleContainer->transform().GetChild(0)->CompareTag("Car"));
}

struct BandCase {
    int draw;
    int group;
};

class RarityBand : public testing::TestWithParam<BandCase> {};

TEST_P(RarityBand, DrawChoosesItsGroup) { EXPECT_EQ(VehicleSpawner::GroupForDraw(GetParam().draw), GetParam().group); }

// Both ends of each band are listed. Draws run from 0 to 100 inclusive, 101 values, so the first
// band, 0 to 25, holds 26 of them and the last, 97 to 100, holds 4.
INSTANTIATE_TEST_SUITE_P(Boundaries, RarityBand,
                         testing::Values(BandCase{0, 1}, BandCase{25, 1}, BandCase{26, 2}, BandCase{45, 2},
                                         BandCase{46, 3}, BandCase{60, 3}, BandCase{61, 4}, BandCase{72, 4},
                                         BandCase{73, 5}, BandCase{82, 5}, BandCase{83, 6}, BandCase{90, 6},
                                         BandCase{91, 7}, BandCase{96, 7}, BandCase{97, 8}, BandCase{100, 8}),
                         [](const auto& info) { return fmt::format("r{}", info.param.draw); });

TEST_F(SpecialDropsTest, GroupsComeUpWithTheirWeights) {
    std::map<int, int> drawn;
    // 200 times the 101 possible draws, so a group is expected 200 times its weight: 5200 for the
    // first and 800 for the last. The tolerance below is about 242 either way.
    constexpr int kDraws = 20200;
    for (int i = 0; i < kDraws; ++i) {
        vehicles->SpawnCarFromRandomGroup();
        const GameObject* car = vehicleContainer->transform().GetChild(vehicleContainer->transform().childCount() - 1);
        // The index found on the car is the group number less one, which lets it be matched
        // against the zero-based weights.
        ++drawn[car->GetComponent<CarValue>()->carIndex];
        Destroy(const_cast<GameObject*>(car));
        if (i % 500 == 0) Frame();
    }
    const int weights[] = {26, 20, 15, 12, 10, 8, 6, 4};
    for (int group = 0; group < 8; ++group) {
        EXPECT_NEAR(drawn[group], kDraws * weights[group] / 101.0, kDraws * 0.012) << "group " << group + 1;
    }
}

class WallTest : public SpecialDropsTest {
protected:
    float Height() const { return wallObject->transform().position().y; }
};

TEST_F(WallTest, RisesHoldsSinksAndSwitchesOff) {
    walls->ActivateWalls();
    EXPECT_TRUE(wallObject->activeSelf());
    EXPECT_FLOAT_EQ(Height(), -0.5f) << "starts from its lowered position";
    // The wall travels from -0.5 to 0.5 at about one unit a second, so half a second brings it to
    // the middle. The runs below add up to 1.5, 9.9, 10.4 and 11.4 seconds after the request.
    Run(0.5f);
    EXPECT_NEAR(Height(), 0.0f, 0.02f) << "at moveSpeed";
    Run(1.0f);
    EXPECT_FLOAT_EQ(Height(), 0.5f) << "stops exactly on its raised position";
    Run(8.4f);
    EXPECT_FLOAT_EQ(Height(), 0.5f) << "holds until 10 seconds after the request";
    Run(0.5f);
    EXPECT_LT(Height(), 0.5f);
    EXPECT_TRUE(wallObject->activeSelf());
    Run(1.0f);
    EXPECT_FALSE(wallObject->activeSelf()) << "off once within 0.05 of its lowered position";
    EXPECT_LT(wall->distanceToTarget, 0.05f);
}

TEST_F(WallTest, RaisingASinkingWallSendsItUpAndHoldsItAnotherTenSeconds) {
    walls->ActivateWalls();
    Run(10.5f);
    const float sinking = Height();
    ASSERT_LT(sinking, 0.5f);
    // The second request comes at 10.5 seconds, with the wall about halfway down. It restarts the
    // ten-second hold: the wall is still up 9.8 seconds later and gone at 11.8.
    walls->ActivateWalls();
    EXPECT_FLOAT_EQ(Height(), sinking) << "an active wall is not moved back down";
    Run(1.0f);
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    Run(8.8f);
    EXPECT_FLOAT_EQ(Height(), 0.5f);
    Run(2.0f);
    EXPECT_FALSE(wallObject->activeSelf());
}

struct WallSoundCase {
    const char* name;
    int soundValue;
};

class WallSound : public WallTest, public testing::WithParamInterface<WallSoundCase> {};

// One source shared by the walls: a second at the rise, then all the way down while sinking, with sound on.
TEST_P(WallSound, HumsForTheFirstSecondAndWhileSinkingWithSoundOn) {
    AudioSource* motor = scene.CreateObject("WallSound")->AddComponent<AudioSource>();
    motor->clip = std::make_shared<const AudioClip>("wall motor", 44100, std::vector<float>(4410));
    // The clip is far shorter than the times checked, so it has to loop; otherwise it would run
    // out by itself and the checks would not show who stopped it.
    motor->loop = true;
    sound->audio_Wall = motor;
    data->soundValue = GetParam().soundValue;
    const bool on = GetParam().soundValue == 1;
    walls->ActivateWalls();
    Run(0.5f);
    EXPECT_EQ(motor->isPlaying(), on);
    Run(0.6f);
    EXPECT_FALSE(motor->isPlaying()) << "the rise's sound ends after a second";
    Run(9.2f);  // 10.3 s: sinking
    EXPECT_EQ(motor->isPlaying(), on);
    Run(1.5f);
    ASSERT_FALSE(wallObject->activeSelf());
    EXPECT_FALSE(motor->isPlaying()) << "stopped once down";
}

INSTANTIATE_TEST_SUITE_P(Walls, WallSound, testing::Values(WallSoundCase{"On", 1}, WallSoundCase{"Off", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialDropsTest, ShakeJoltsTheCameraAndPushesEveryCoinOnce) {
    GameObject* floor = scene.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.25f, 0});
    // The floor's top face lies at -0.25 + 0.5 / 2 = 0, just under the coins, so they settle
    // during the first second and the velocity along z measured later comes from the push.
    floor->AddComponent<BoxCollider>()->size = {30, 0.5f, 30};
    for (int i = 0; i < 6; ++i) Place(*dozer->coin.Get(), {-2.5f + i, 0.03f, 0});
    Run(1.0f);
    const glm::vec3 rest = shake->transform().localPosition();
    coinHandler->ShakeCoins();
    Frame();
    EXPECT_GT(shake->shakeDuration, 0.0f);
    for (const GameObject* coin : coinContainer->transform().children()) {
        EXPECT_GT(coin->GetComponent<Rigidbody>()->velocity().z, 0.5f) << coin->name;
    }
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        // A single random offset may happen to be tiny, so one visible jolt in ten frames is
        // enough, while the 0.7 limit is checked on each of them.
        moved = moved || glm::distance(shake->transform().localPosition(), rest) > 1e-4f;
        EXPECT_LE(glm::distance(shake->transform().localPosition(), rest), 0.7f + 1e-5f);
        Frame();
    }
    EXPECT_TRUE(moved);
    Run(0.3f);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.0f);
    EXPECT_TRUE(NearlyEqual(shake->transform().localPosition(), rest)) << "back at rest";
}

TEST_F(SpecialDropsTest, ShakeRightAfterAnotherRestartsTheShakeAndPushesAgain) {
    // With gravity off and no floor there is no friction or fall, so the two velocities can be
    // compared as pure results of the pushes.
    Place(*dozer->coin.Get(), {0, 0.03f, 0})->GetComponent<Rigidbody>()->useGravity = false;
    Frame();
    coinHandler->ShakeCoins();
    Run(0.1f);
    const float afterOne = coinContainer->transform().GetChild(0)->GetComponent<Rigidbody>()->velocity().z;
    coinHandler->ShakeCoins();
    // The second request sets the time back to the full 0.3 seconds; it is not added to the
    // roughly 0.2 still left.
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.3f);
    Frame();
    const float afterTwo = coinContainer->transform().GetChild(0)->GetComponent<Rigidbody>()->velocity().z;
    EXPECT_NEAR(afterTwo, 2 * afterOne, 0.05f * afterOne) << "one push per shake, each a force over one step";
}

TEST(AutoRotateTest, TurnsAtItsSpeedAboutItsOwnAxis) {
    Engine engine;
    GameObject* spinner = engine.scene().CreateObject("Spinner");
    spinner->transform().SetEulerAngles({90, 0, 0});
    spinner->AddComponent<AutoRotate>();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    // Multiplying on the right turns about the spinner's own tilted axis; on the left it would be
    // the world's axis. One second of frames gives -50 degrees.
    const glm::quat expected = EulerDegrees({90, 0, 0}) * glm::angleAxis(glm::radians(-50.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, hence the absolute value. A dot
    // product within 1e-4 of 1 allows an error of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(spinner->transform().rotation(), expected)), 1.0f, 1e-4f);
}

}  // namespace
