/*
 * Runs the game's start and later changes to the player's data, and checks balances, stored keys,
 * log lines, music, volume and pusher. A test first prepares the preferences, the data file or the
 * scene, because the first Frame() acts on what it finds: nothing stored, stored balances, a
 * readable data file or a damaged one. Calls such as CheckAndAddCar, AddGems and SaveMyData come
 * after that frame. Results are read both from the live objects and from what was stored, so the
 * two are held to agree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "persistence/DataFile.h"
#include "persistence/PersistenceFixture.h"
#include "platform/storage/AtomicFile.h"

namespace {

using Level = Log::Level;

// Binary mode and stream iterators keep every byte, zero bytes and whitespace included, so the
// result can be compared with what was written.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using DataManagerTest = PersistenceFixture;

TEST_F(DataManagerTest, AFirstRunWritesTheFirstRunValuesPlaysTheMusicAndStartsAtOnce) {
    game->coins = 100;
    // With the setting off, the music heard after the frame cannot come from the setting. The
    // stored "Music" key is still expected to be 0.
    data->musicValue = 0;
    Place(*dozer->coin.Get(), {0, 0.1f, 0});
    Frame();
    const std::pair<const char*, int> expected[] = {{"Coins", 100},
                                                    {"Gems", 5},
                                                    {"Level", 1},
                                                    {"LevelProgression", 0},
                                                    {"VehiclesOnMachine", 0},
                                                    {"PowerCoinsOnMachine", 0},
                                                    {"Music", 0},
                                                    {"Sound", 1}};
    // The key's presence is checked apart from its value, since an expected 0 alone need not show
    // that anything was stored.
    for (const auto& [key, value] : expected) {
        EXPECT_TRUE(Preferences::HasKey(key)) << key;
        EXPECT_EQ(Preferences::GetInt(key), value) << key;
    }
    EXPECT_TRUE(music->isPlaying()) << "a first run plays the music whatever the setting";
    EXPECT_TRUE(PusherMoving());
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
    EXPECT_TRUE(log.Contains(Level::Info, "No data found"));
    EXPECT_FALSE(log.Contains(Level::Info, "loading game Data.."));
    EXPECT_EQ(Children(*coinContainer).size(), 1u) << "the scene's own coins stay";
}

// PersistenceFixture already is a testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class ReturningPlayerTest : public PersistenceFixture, public testing::WithParamInterface<int> {};

// No backend answered here: the device's store is all there is, and it knows every change it made.
TEST_P(ReturningPlayerTest, KeepsTheDevicesBalancesAndCounters) {
    const int musicSetting = GetParam();
    Preferences::SetInt("Coins", 999);
    Preferences::SetInt("Gems", 998);
    Preferences::SetInt("Level", 9);
    Preferences::SetInt("LevelProgression", 345);
    Preferences::SetInt("PowerCoinsOnMachine", 2);
    Preferences::SetInt("VehiclesOnMachine", 3);
    Preferences::SetInt("Music", musicSetting);
    Preferences::SetInt("Sound", 0);
    // These differ from the stored 999, 998 and 9, so a start that took over the backend's values
    // would fail the checks below.
    backend->playerCoins = 120;
    backend->playerBills = 7;
    backend->playerLevel = 4;
    Frame();
    EXPECT_EQ(game->coins, 999);
    EXPECT_EQ(data->gems, 998);
    EXPECT_EQ(levels->currentLevel, 9);
    EXPECT_EQ(Preferences::GetInt("Coins"), 999);
    EXPECT_EQ(Preferences::GetInt("Gems"), 998);
    EXPECT_EQ(Preferences::GetInt("Level"), 9);
    EXPECT_EQ(levels->currentPoints, 345);
    EXPECT_EQ(coinHandler->currentOnMachine, 2);
    EXPECT_EQ(vehicles->currentOnMachine, 3);
    EXPECT_EQ(data->musicValue, musicSetting);
    EXPECT_EQ(data->soundValue, 0);
    // Here the setting decides, unlike on a first run, so the test is run with both 0 and 1.
    EXPECT_EQ(music->isPlaying(), musicSetting == 1);
    EXPECT_EQ(ui->txt_Coins->text, "999");
    EXPECT_EQ(ui->txt_Gems->text, "998");
    EXPECT_TRUE(PusherMoving()) << "no data file: the pusher starts at once";
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(MusicSetting, ReturningPlayerTest, testing::Values(0, 1));

TEST_F(DataManagerTest, WithADataFileThePusherAndTheAudioWaitTwoSecondsAfterTheRestore) {
    DozerData saved;
    saved.coins = 1;
    saved.list_CoinPositions = {"0 0.1 0"};
    saved.list_CollectedVehicleIndexes = {4, 1};
    // Before :: the compiler looks only for types and namespaces, so DataFile::Save is the one
    // from the header, while DataFile() calls a function that gives the path.
    ASSERT_TRUE(DataFile::Save(DataFile(), saved).ok());
    // Two default coins against one saved coin let the child count tell the outcomes apart: 1
    // means replaced, 2 would mean left alone and 3 added to.
    Place(*dozer->coin.Get(), {1, 0.1f, 1});
    Place(*dozer->coin.Get(), {-1, 0.1f, 1});
    Frame();
    EXPECT_TRUE(log.Contains(Level::Info, "loading game Data.."));
    EXPECT_TRUE(log.Contains(Level::Info, "Child count : 2"));
    EXPECT_FALSE(log.Contains(Level::Info, "No data found"));
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, (IndexList{4, 1}));
    EXPECT_EQ(Children(*coinContainer).size(), 1u) << "the default coins make way for the saved ones";
    EXPECT_FALSE(PusherMoving());
    EXPECT_EQ(Audio::masterVolume(), 0.0f);
    // The wait is checked from both sides: after 1.9 seconds nothing has started, and 0.15 more
    // brings the time to 2.05, just past the two seconds.
    Run(1.9f);
    EXPECT_FALSE(PusherMoving());
    EXPECT_EQ(Audio::masterVolume(), 0.0f);
    Run(0.15f);
    EXPECT_TRUE(PusherMoving());
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
}

// A damaged file is never deleted: it goes aside under a free name, and the game starts as with no file.
TEST_F(DataManagerTest, AnUnreadableDataFileIsMovedAsideAndTheGameStartsWithoutIt) {
    // Takes the first name a damaged file would get, so the new one has to go to ".2.bad" and the
    // earlier file must keep its text.
    const std::filesystem::path earlier = DataFile().string() + ".bad";
    ASSERT_TRUE(AtomicFile::Write(earlier, "an earlier damaged file").ok());
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. The 16 are five bytes, the ten characters of " cut short" and the literal's
    // closing zero.
    const std::string damaged("\x00\x01\x00\x00\x00 cut short", 16);
    ASSERT_TRUE(AtomicFile::Write(DataFile(), damaged).ok());
    Place(*dozer->coin.Get(), {1, 0.1f, 1});
    Frame();
    EXPECT_FALSE(std::filesystem::exists(DataFile()));
    EXPECT_EQ(ReadText(DataFile().string() + ".2.bad"), damaged);
    EXPECT_EQ(ReadText(earlier), "an earlier damaged file");
    EXPECT_TRUE(log.Contains(Level::Error, "data file not read"));
    EXPECT_TRUE(log.Contains(Level::Info, "No data found"));
    EXPECT_TRUE(data->data == DozerData{});
    EXPECT_EQ(Children(*coinContainer).size(), 1u) << "the default coins stay";
    EXPECT_TRUE(PusherMoving());
    EXPECT_EQ(Audio::masterVolume(), 1.0f);
}

TEST_F(DataManagerTest, CollectingAVehicleTwiceRecordsItOnceAndWritesTheFileEachTime) {
    Frame();
    data->CheckAndAddCar(5);
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, IndexList{5});
    EXPECT_EQ(analytics->events, std::vector<std::string>{"collected_5_trophy_lanternbay"});
    EXPECT_TRUE(log.Contains(Level::Info, "Index : 5"));
    EXPECT_TRUE(log.Contains(Level::Info, "List empty adding car"));
    ASSERT_TRUE(DataFile::Load(DataFile()).ok());
    EXPECT_EQ(DataFile::Load(DataFile())->list_CollectedVehicleIndexes, IndexList{5});

    // With the file gone, finding it again after the second call shows that a repeated vehicle
    // still causes a write, although neither the list nor the events grow.
    std::filesystem::remove(DataFile());
    data->CheckAndAddCar(5);
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, IndexList{5});
    EXPECT_EQ(analytics->events.size(), 1u) << "no second event";
    EXPECT_TRUE(std::filesystem::exists(DataFile())) << "written again";

    // A new index goes to the end, so the list holds the order of collecting, 5 then 2, and is not
    // sorted.
    data->CheckAndAddCar(2);
    EXPECT_EQ(data->data.list_CollectedVehicleIndexes, (IndexList{5, 2}));
    EXPECT_TRUE(log.Contains(Level::Info, "Does not have this car , add it"));
    EXPECT_EQ(DataFile::Load(DataFile())->list_CollectedVehicleIndexes, (IndexList{5, 2}));
}

TEST_F(DataManagerTest, GemsAddedAndTakenBackLeaveTheBalanceTheDisplayAndTheKeyWhereTheyWere) {
    Frame();
    // The first frame left the first-run balance of 5 gems, hence 5 + 3 = 8 and then 8 - 3 = 5.
    // Value, display and key are checked after each step, since each could fall behind the others.
    data->AddGems(3);
    EXPECT_EQ(data->gems, 8);
    EXPECT_EQ(ui->txt_Gems->text, "8");
    EXPECT_EQ(Preferences::GetInt("Gems"), 8);
    data->RemoveGems(3);
    EXPECT_EQ(data->gems, 5);
    EXPECT_EQ(ui->txt_Gems->text, "5");
    EXPECT_EQ(Preferences::GetInt("Gems"), 5);
}

TEST_F(DataManagerTest, ASaveThatCannotBeWrittenIsLoggedOnceAndTheGameGoesOn) {
    Frame();
    std::filesystem::create_directory(DataFile());  // a folder in the way of the file
    data->SaveMyData();
    data->SaveMyData();
    // Counts the lines that hold the message, each adding 0 or 1. Two failed saves must leave
    // exactly one.
    int failures = 0;
    for (const LogCapture::Line& line : log.lines)
        failures += line.text.find("data file not saved") != std::string::npos;
    EXPECT_EQ(failures, 1);
    // With the folder out of the way the next save must work, so an earlier failure may not switch
    // saving off.
    std::filesystem::remove(DataFile());
    data->SaveMyData();
    EXPECT_TRUE(DataFile::Load(DataFile()).ok());
}

}  // namespace
