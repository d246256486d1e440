/*
 * Checks that a saved record loads back equal, that a missing and a damaged file give different
 * error codes, and that a process killed while saving leaves a loadable file. The tests work on
 * one path inside a temporary folder, and gtest builds a new fixture for each test. In the kill
 * test a child process does the repeated saves, while the parent kills it, waits for it and then
 * loads the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <random>

#include "persistence/DataFile.h"
#include "persistence/DataFileReader.h"
#include "persistence/DozerDataSamples.h"
#include "platform/storage/AtomicFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

class DataFileTest : public testing::Test {
protected:
    TempFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    const std::filesystem::path path = folder / "DozerData.dat";
};

TEST_F(DataFileTest, SavesAndLoadsTheRecord) {
    const DozerData data = DozerDataSamples::Realistic(300, 5);
    ASSERT_TRUE(DataFile::Save(path, data).ok());
    const Result<DozerData> loaded = DataFile::Load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    EXPECT_TRUE(*loaded == data);
}

TEST_F(DataFileTest, AMissingFileIsAnError) {
    const Result<DozerData> loaded = DataFile::Load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, ENOENT);
}

TEST_F(DataFileTest, ADamagedFileIsAnErrorNamingTheFile) {
    ASSERT_TRUE(AtomicFile::Write(path, "not a data file").ok());
    const Result<DozerData> loaded = DataFile::Load(path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, DataFileReader::kMalformed);
    EXPECT_NE(loaded.error().message.find("DozerData.dat"), std::string::npos) << loaded.error().message;
}

// The game saves every ten seconds and may be killed at any moment: whenever the kill lands, the file on
// disk is one whole save, the previous or the new one.
TEST_F(DataFileTest, AKillDuringSavingLeavesACompleteFile) {
    const DozerData small = DozerDataSamples::Realistic(10, 2, 1);
    const DozerData large = DozerDataSamples::Realistic(3000, 20, 2);
    ASSERT_TRUE(DataFile::Save(path, small).ok());
    // The fixed seed gives every run the same delays, from 0 to 3999 microseconds, though where a
    // kill lands still depends on scheduling.
    std::mt19937 random(5);
    constexpr int kKills = 40;
    for (int kill = 0; kill < kKills; ++kill) {
        ChildProcess child([&](int notifyFd) {
            for (int save = 0;; ++save) {
                // The loop has no end of its own: the child leaves it only by a failed save or by
                // the kill. Even rounds write the large record and odd ones the small, so
                // successive saves differ.
                if (!DataFile::Save(path, save % 2 == 0 ? large : small).ok()) return 1;
                // Only the first save is announced, so the parent's delay starts once saving is
                // under way and not while the child is still starting.
                if (save == 0) ChildProcess::Notify(notifyFd);
            }
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.WaitForSignal()) << "the saving child ended early";
        ::usleep(static_cast<useconds_t>(random() % 4000));
        child.Kill();
        const int status = child.Wait();
        // A child that left by itself, through the return 1 of a failed save, would tell nothing
        // about kills.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const Result<DozerData> loaded = DataFile::Load(path);
        ASSERT_TRUE(loaded.ok()) << "after kill " << kill << ": " << loaded.error().message;
        EXPECT_TRUE(*loaded == small || *loaded == large) << "after kill " << kill;
    }
}

}  // namespace
