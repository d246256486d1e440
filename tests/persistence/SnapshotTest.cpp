/*
 * Tests that the playfield survives a save and a restore: coins, vehicles and the pusher's phase.
 * Most tests lay out the data file, the preferences or default coins before the first Frame,
 * because that frame does the restoring; the cap test instead fills the record afterwards and
 * calls the load methods itself. Where a test saves by hand, it calls SaveCoinData and
 * SaveVehicleData before SaveFinalData and then looks at the record or the file. Warnings are
 * checked through the fixture's log capture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "machine/Coin.h"
#include "machine/Mover.h"
#include "persistence/DataFile.h"
#include "persistence/PersistenceFixture.h"
#include "platform/core/Math.h"
#include "support/TempFolder.h"

namespace {

using Level = Log::Level;

using SnapshotTest = PersistenceFixture;

TEST_F(SnapshotTest, ASaveComesOncePerPeriodAndDropsTheOvershoot) {
    Frame();
    // Starts the clock from a known value after the first frame. The steps then reach 9.99 without
    // a save and 10.49 with one.
    saver->currentTime = 0.0f;
    Frame(9.99f);
    EXPECT_FALSE(std::filesystem::exists(DataFile())) << "9.99 s: no save yet";
    EXPECT_FLOAT_EQ(saver->currentTime, 9.99f);
    Frame(0.5f);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
    EXPECT_EQ(saver->currentTime, 0.0f) << "the overshoot is dropped";
    // Removed so that the next check can only see a new save. Had the overshoot of 0.49 been kept,
    // the following 9.9 s would reach 10.39 and save too early; from zero it takes the further 0.2
    // s.
    std::filesystem::remove(DataFile());
    Frame(9.9f);
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    Frame(0.2f);
    EXPECT_TRUE(std::filesystem::exists(DataFile()));
}

TEST_F(SnapshotTest, AnEmptyPlayfieldSavesZeroCountsAndEmptyLists) {
    Frame();
    // Collected vehicles do not lie on the playfield, so saving an empty one must leave this list
    // as it is.
    data->data.list_CollectedVehicleIndexes = {3};
    saver->SaveCoinData();
    saver->SaveVehicleData();
    saver->SaveFinalData();
    const Result<DozerData> saved = DataFile::Load(DataFile());
    ASSERT_TRUE(saved.ok());
    DozerData expected;
    expected.list_CollectedVehicleIndexes = {3};
    EXPECT_TRUE(*saved == expected);
}

// One game scene saves, the next one starts from the file: every coin kind, the vehicles in container order,
// and nothing that is not saved.
TEST(SnapshotRoundTrip, EveryKindComesBackAtItsPositionAndTheExperienceCoinDoesNot) {
    // Declared before both scenes so that the folder outlives them. This is a plain TEST because
    // it builds two fixtures, one after the other.
    const TempFolder folder;
    const glm::vec3 pinkAt{1.0f, 2.0f, 3.0f};
    // Each of these floats comes back unchanged from its seven-digit text, which lets the restored
    // position be compared exactly below.
    const glm::vec3 oddAt{-1.234567f, 0.0001234f, 1e-5f};
    {
        // The block ends the first scene before the second is built, so only the file carries
        // anything over.
        PersistenceFixture first;
        DataFolder::Use(folder.path());
        first.Frame();
        first.Place(*first.dozer->coin.Get(), {0.5f, 1.25f, -3.0f});
        first.Place(*first.dozer->coin.Get(), oddAt);
        first.Place(*first.coinHandler->bigCoin.Get(), {0, 1, 2});
        first.Place(*first.coinHandler->all_Coins[0].Get(), {0.1f, 1, 0});  // blue
        first.Place(*first.coinHandler->all_Coins[1].Get(), {0.2f, 1, 0});  // green
        first.Place(*first.coinHandler->all_Coins[2].Get(), pinkAt);        // pink
        first.Place(*first.coinHandler->all_Coins[3].Get(), {0.4f, 1, 0});  // purple
        first.Place(*first.coinHandler->all_Coins[4].Get(), {0.5f, 1, 0});  // red
        // Placed like the others but expected neither in the counts below nor in the second scene.
        first.Place(*first.coinHandler->XPCoin.Get(), {0.6f, 1, 0});
        first.Place(*first.vehicles->all_Vehicles[7].Get(), {1, 1, 1});
        first.Place(*first.vehicles->all_Vehicles[7].Get(), {2, 1, 1});
        first.Place(*first.vehicles->all_Vehicles[2].Get(), {-2, 1, 1});
        first.saver->SaveCoinData();
        first.saver->SaveVehicleData();
        first.saver->SaveFinalData();

        const DozerData& saved = first.data->data;
        EXPECT_EQ(saved.coins, 2);
        EXPECT_EQ(saved.list_CoinPositions, (TextList{"0.5 1.25 -3", "-1.234567 0.0001234 1E-05"}));
        EXPECT_EQ(saved.list_PinkCoinPositions, TextList{"1 2 3"});
        for (const int count :
             {saved.bigCoins, saved.redCoins, saved.greenCoins, saved.blueCoins, saved.purpleCoins, saved.pinkCoins}) {
            EXPECT_EQ(count, 1);
        }
        // Index and position lists run in parallel, in the order of placing, and two vehicles of
        // the same kind keep an entry each.
        EXPECT_EQ(saved.list_VehicleIndexes, (IndexList{7, 7, 2}));
        EXPECT_EQ(saved.list_VehiclePositions, (TextList{"1 1 1", "2 1 1", "-2 1 1"}));
    }

    PersistenceFixture next;
    DataFolder::Use(folder.path());
    // Placed before the first frame, so the restore has to remove it; the list of tags below has
    // no room for a third plain coin.
    next.Place(*next.dozer->coin.Get(), {0, 0.1f, 0});  // the scene's default bed
    const glm::quat pinkRotation = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
    // A saved position holds three numbers and no rotation, so the restored coin can only get its
    // rotation from this template. Turning the template first makes that visible.
    next.coinHandler->all_Coins[2]->transform().SetRotation(pinkRotation);
    next.Frame();

    std::vector<std::string> tags;
    GameObject* pink = nullptr;
    for (GameObject* coin : next.Children(*next.coinContainer)) {
        tags.push_back(coin->tag);
        if (coin->CompareTag("PinkCoin")) pink = coin;
        EXPECT_EQ(coin->GetComponent<Coin>(), nullptr) << "restored coins make no landing sound";
    }
    // Coins come back kind by kind in a fixed order, not in the order they were placed: blue was
    // placed before green but returns after it.
    EXPECT_EQ(tags, (std::vector<std::string>{"Coin", "Coin", "BigCoin", "GreenCoin", "BlueCoin", "RedCoin", "PinkCoin",
                                              "PurpleCoin"}))
        << "no experience coin, no default coin";
    ASSERT_NE(pink, nullptr);
    EXPECT_EQ(pink->transform().position(), pinkAt) << "exactly where it was";
    const glm::quat rotation = pink->transform().rotation();
    // The dot product of two unit quaternions is 1 when they are equal.
    EXPECT_NEAR(glm::dot(rotation, pinkRotation), 1.0f, 1e-6f) << "with the template's rotation";
    EXPECT_EQ(next.Children(*next.coinContainer)[1]->transform().position(), oddAt);

    std::vector<int> indexes;
    std::vector<glm::vec3> positions;
    for (const GameObject* car : next.Children(*next.vehicleContainer)) {
        indexes.push_back(car->GetComponent<CarValue>()->carIndex);
        positions.push_back(car->transform().position());
    }
    EXPECT_EQ(indexes, (std::vector<int>{7, 7, 2}));
    EXPECT_EQ(positions, (std::vector<glm::vec3>{{1, 1, 1}, {2, 1, 1}, {-2, 1, 1}}));
}

// The data file keeps its format; the pusher's phase goes beside it, and the restore stands the pusher there,
// holding up whatever lay on it, until the wait ends.
TEST_F(SnapshotTest, ThePusherStandsAtThePhaseSavedBesideTheSnapshotUntilTheWaitEnds) {
    Mover* mover = game->PusherMover();
    mover->pos1 = {0, 0.3f, 1.0f};
    mover->pos2 = {0, 0.3f, -2.0f};
    mover->speed = 0.3f;
    ASSERT_TRUE(DataFile::Save(DataFile(), DozerData{}).ok());
    // The phase is stored in millionths, so this is 1.25. Phase 1 is pos1, and the further quarter
    // leads back toward pos2: z = 1 - 0.25 * 3 = 0.25.
    Preferences::SetInt(SaveManager::key_PusherPhase, 1'250'000);
    Frame();
    const GameObject& pusher = mover->gameObject();
    EXPECT_TRUE(pusher.activeSelf()) << "in the physics world through the wait";
    EXPECT_FALSE(PusherMoving());
    EXPECT_TRUE(NearlyEqual(pusher.transform().position(), {0, 0.3f, 0.25f}, 1e-5f)) << "a quarter leg back";
    // Still inside the wait, so the pusher must not have moved; the next 0.3 s take the scene past
    // its end.
    Run(1.9f);
    EXPECT_TRUE(NearlyEqual(pusher.transform().position(), {0, 0.3f, 0.25f}, 1e-5f));
    Run(0.3f);
    EXPECT_TRUE(PusherMoving());
    EXPECT_LT(pusher.transform().position().z, 0.25f) << "carrying on back toward pos2";

    // Puts the clock at the end of the period so that the next frame saves. The stored phase must
    // then match the mover's, rounded to millionths.
    saver->currentTime = saver->saveTime;
    Frame();
    EXPECT_EQ(Preferences::GetInt(SaveManager::key_PusherPhase), std::lround(mover->Phase() * 1e6));
}

// However a record was made, a restore puts back no more than a playfield takes, and says what it left out.
TEST_F(SnapshotTest, ARestoreStopsAtThePlayfieldCaps) {
    // Gets the scene's own start over with before the record is filled, so the two load calls
    // below act on the record alone.
    Frame();
    DozerData& record = data->data;
    record = DozerData{};
    // Together 4100 coins, 100 more than are restored. The plain coins go first and use up 3000
    // places, which leaves 1000 of the 1100 blue ones.
    record.coins = 3000;
    record.list_CoinPositions.assign(3000, "0 1 0");
    record.blueCoins = 1100;
    record.list_BlueCoinPositions.assign(1100, "1 1 0");
    record.list_VehicleIndexes.assign(kMaxRestoredVehicles + 20, 2);
    record.list_VehiclePositions.assign(kMaxRestoredVehicles + 20, "0 2 0");
    game->LoadCoinsFromData();
    game->LoadVehiclesFromData();
    // No frame runs: thousands of coins restored into one spot would keep the physics busy for minutes.
    const std::vector<GameObject*> coins = Children(*coinContainer);
    EXPECT_EQ(coins.size(), kMaxRestoredCoins);
    EXPECT_EQ(
        std::count_if(coins.begin(), coins.end(), [](const GameObject* coin) { return coin->CompareTag("BlueCoin"); }),
        1000);
    EXPECT_EQ(Children(*vehicleContainer).size(), kMaxRestoredVehicles);
    EXPECT_TRUE(log.Contains(Level::Warn, "100 saved coin(s) left out"));
    EXPECT_TRUE(log.Contains(Level::Warn, "20 saved vehicle(s) left out"));
}

TEST_F(SnapshotTest, AnEmptySnapshotClearsTheDefaultCoins) {
    // A snapshot with no coins is still a snapshot: the coins placed before the first frame have
    // to go.
    ASSERT_TRUE(DataFile::Save(DataFile(), DozerData{}).ok());
    Place(*dozer->coin.Get(), {0, 0.1f, 0});
    Place(*coinHandler->all_Coins[1].Get(), {1, 0.1f, 0});
    Frame();
    EXPECT_TRUE(Children(*coinContainer).empty());
    EXPECT_TRUE(Children(*vehicleContainer).empty());
}

// A damaged entry in a good file is skipped; the rest of the playfield comes back.
TEST_F(SnapshotTest, DamagedEntriesAreSkippedAndLoggedAndTheRestRestores) {
    DozerData saved;
    saved.coins = 5;
    // Entries count from 0. Entry 1 is not a number, entry 2 is null and entry 3 has an empty part
    // between its two spaces, which makes three skipped with the first at 1. The extra words in
    // entry 4 are ignored.
    saved.list_CoinPositions = {"1 0.1 1", "1 nope 1", std::nullopt, "1  2 3", "2 0.1 2 extra parts"};
    saved.redCoins = 1;
    // The tab belongs to the second part and is accepted as a blank around the number, as are the
    // plus sign and the exponent.
    saved.list_RedCoinPositions = {"-1.5 +0.25\t 2E+00"};
    // Only the first vehicle is usable: 99 and -1 are no valid indexes, the fourth has a bad
    // position and the fifth has none, since the position list is one shorter. That makes four
    // skipped, the first at entry 1.
    saved.list_VehicleIndexes = {3, 99, -1, 4, 5};
    saved.list_VehiclePositions = {"0 1 0", "0 1 0", "0 1 0", "bad"};
    ASSERT_TRUE(DataFile::Save(DataFile(), saved).ok());
    Frame();
    std::vector<glm::vec3> coins;
    for (const GameObject* coin : Children(*coinContainer)) coins.push_back(coin->transform().position());
    EXPECT_EQ(coins, (std::vector<glm::vec3>{{1, 0.1f, 1}, {2, 0.1f, 2}, {-1.5f, 0.25f, 2}}));
    EXPECT_TRUE(log.Contains(Level::Warn, "3 saved coin position(s) skipped, the first at entry 1"));
    const std::vector<GameObject*> cars = Children(*vehicleContainer);
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->GetComponent<CarValue>()->carIndex, 3);
    EXPECT_TRUE(log.Contains(Level::Warn, "4 saved vehicle(s) skipped, the first at entry 1"));
    // Skipped entries must not keep the pusher from starting once the wait is over.
    Run(2.1f);
    EXPECT_TRUE(PusherMoving());
}

}  // namespace
