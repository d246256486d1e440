/*
 * Opens the player's data folder as the game does at start-up and checks where preferences and the
 * log end up, what happens when the folder cannot be used, and that a second opener is turned
 * away. The static Preferences calls work on the store that the returned PlayerData owns, so that
 * object has to stay alive while they are used.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <optional>

#include "app/PlayerData.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

TEST(PlayerData, LivesInTheChosenDataFolder) {
    const TempFolder root;
    {
        // The inner block destroys this before the database is opened again below, so the value
        // read there comes from disk and not from the live store.
        const Result<PlayerData> data = OpenPlayerData((root / "data").string());
        ASSERT_TRUE(data) << data.error().message;
        ASSERT_NE(data->preferences, nullptr);
        EXPECT_EQ(&Preferences::Store(), data->preferences.get());
        Preferences::SetInt("Coins", 77);
        Log::Info("a line for the file");
        Log::CloseFile();
    }
    EXPECT_TRUE(std::filesystem::exists(root / "data" / "lanternbay.log"));
    Result<std::unique_ptr<PreferenceStore>> reopened = PreferenceStore::Open(root / "data" / "Preferences.sqlite");
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ((*reopened)->GetInt("Coins"), 77);
}

TEST(PlayerData, AnUnusableFolderStillGivesAWorkingStore) {
    const TempFolder root;
    // The temporary stream closes at the end of the statement, leaving a plain file where the
    // folder should be.
    std::ofstream(root / "taken") << "a file, not a folder";
    const LogCapture log;
    const Result<PlayerData> data = OpenPlayerData((root / "taken").string());
    ASSERT_TRUE(data) << data.error().message;
    ASSERT_NE(data->preferences, nullptr);
    Preferences::SetInt("Coins", 5);
    // Shows only that the store works within this run; nothing is expected to be saved.
    EXPECT_EQ(Preferences::GetInt("Coins"), 5);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "preferences not opened"));
}

// Two games on one folder would each overwrite what the other saves: the second is refused, saying why, and the
// folder is free again once the first has gone.
TEST(PlayerData, ASecondGameOnTheSameFolderIsRefused) {
    const TempFolder root;
    // Held in an optional so that reset() can end the first game's hold in the middle of the test.
    std::optional<Result<PlayerData>> first(OpenPlayerData((root / "data").string()));
    ASSERT_TRUE(*first);
    const Result<PlayerData> second = OpenPlayerData((root / "data").string());
    ASSERT_FALSE(second);
    // Both openings happen in this process, so the holder named in the message is the test's own
    // process id.
    EXPECT_NE(second.error().message.find("is in use by another running program (process " +
                                          std::to_string(::getpid()) + ")"),
              std::string::npos)
        << second.error().message;
    Log::CloseFile();
    first.reset();
    const Result<PlayerData> again = OpenPlayerData((root / "data").string());
    EXPECT_TRUE(again);
    Log::CloseFile();
}

}  // namespace
