#include <gtest/gtest.h>

#include <fstream>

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
        const PlayerData data = OpenPlayerData((root / "data").string());
        ASSERT_NE(data.preferences, nullptr);
        EXPECT_EQ(&Preferences::Store(), data.preferences.get());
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
    std::ofstream(root / "taken") << "a file, not a folder";
    const LogCapture log;
    const PlayerData data = OpenPlayerData((root / "taken").string());
    ASSERT_NE(data.preferences, nullptr);
    Preferences::SetInt("Coins", 5);
    EXPECT_EQ(Preferences::GetInt("Coins"), 5);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "preferences not opened"));
}

}  // namespace
