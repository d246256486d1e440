/*
 * Checks where application data is kept, when the folder comes into being and which file names may
 * be asked for inside it. The default location is tested by changing environment variables for the
 * length of a scope. The other tests choose a folder below a temporary root and then ask for
 * files, since asking for a file is what creates the folder on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/device/DataFolder.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

// Keeps the nine read, write and execute bits and drops the file type. The struct starts zeroed,
// so a path that cannot be examined gives 0 and fails a comparison with 0700.
unsigned Permissions(const std::filesystem::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(DataFolderDefault, FollowsTheBaseDirectoryRules) {
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DataFolder::DefaultPath().value(), "/srv/data/lanternbay");
    }
    // Stays in force for the three cases below, which all fall back to the home folder.
    const ScopedEnvironment home("HOME", "/home/player");
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(DataFolder::DefaultPath().value(), "/home/player/.local/share/lanternbay");
    }
    {
        const ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(DataFolder::DefaultPath().value(), "/home/player/.local/share/lanternbay")
            << "a relative XDG_DATA_HOME is invalid and ignored";
    }
    {
        // An empty value counts as unset; taken literally it would give a path without a base.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", "");
        EXPECT_EQ(DataFolder::DefaultPath().value(), "/home/player/.local/share/lanternbay");
    }
}

class DataFolderTest : public testing::Test {
protected:
    // The choice is static and outlasts a test, so every test starts by pointing it at its own
    // temporary root.
    void SetUp() override { DataFolder::Use(root / "data"); }

    TempFolder root;
};

TEST_F(DataFolderTest, IsCreatedPrivateOnFirstUse) {
    EXPECT_EQ(DataFolder::Path(), root / "data");
    EXPECT_FALSE(std::filesystem::exists(root / "data")) << "choosing the folder creates nothing";

    const Result<std::filesystem::path> file = DataFolder::File("DozerData.dat");
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(*file, root / "data" / "DozerData.dat");
    EXPECT_TRUE(std::filesystem::is_directory(root / "data"));
    EXPECT_EQ(Permissions(root / "data"), 0700u);
    EXPECT_FALSE(std::filesystem::exists(*file)) << "the file itself is the caller's to write";
}

TEST_F(DataFolderTest, CreatesMissingParentsAndSubfolders) {
    DataFolder::Use(root / "deep" / "er" / "data");
    // The name may contain subfolders. They are created too, with the same owner-only permissions
    // as the data folder itself.
    const Result<std::filesystem::path> file = DataFolder::File("analytics/queue.db");
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ(*file, root / "deep" / "er" / "data" / "analytics" / "queue.db");
    EXPECT_TRUE(std::filesystem::is_directory(root / "deep" / "er" / "data" / "analytics"));
    EXPECT_EQ(Permissions(root / "deep" / "er" / "data" / "analytics"), 0700u);
}

TEST_F(DataFolderTest, RelativeChoiceIsFixedAgainstTheWorkingFolder) {
    DataFolder::Use("some/../relative-data");
    // Paths compare by their text, so this passes only if the "some/.." pair has been folded away
    // as well as the working folder put in front.
    EXPECT_EQ(DataFolder::Path(), std::filesystem::current_path() / "relative-data");
}

TEST_F(DataFolderTest, NamesThatLeaveTheFolderAreRefused) {
    // The rule is stricter than staying inside: "a/./b" would not leave the folder but is refused
    // for its dot part, and "sub/" is refused because it names no file.
    for (const char* name : {"", "/etc/passwd", "../outside", "a/../../outside", "sub/", ".", "..", "a/./b"}) {
        const Result<std::filesystem::path> file = DataFolder::File(name);
        EXPECT_FALSE(file.ok()) << '"' << name << '"';
    }
    EXPECT_FALSE(std::filesystem::exists(root / "data")) << "a refused name creates nothing";
    EXPECT_FALSE(std::filesystem::exists(root / "outside"));
}

TEST_F(DataFolderTest, AFileInTheWayIsAnError) {
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // folder is needed.
    std::ofstream(root / "data") << "not a folder";
    const Result<std::filesystem::path> file = DataFolder::File("Preferences.db");
    ASSERT_FALSE(file.ok());
    EXPECT_NE(file.error().message.find("not a folder"), std::string::npos) << file.error().message;
}

}  // namespace
