/*
 * Checks how a stable device id is made, stored and recovered. It is derived from a machine id and
 * an application id, or made at random when no machine id can be read, and the stored copy wins on
 * later loads. The store tests keep the machine id file and the stored id in one temporary folder,
 * so each source can be changed, damaged or removed separately. Captured log output shows which
 * fallback was taken.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/device/DataFolder.h"
#include "platform/device/DeviceId.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

// 32 hex digits, which stand for 16 bytes.
constexpr const char* kMachineId = "0123456789abcdef0123456789abcdef";

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DeviceIdDerive, IsAKeyedHashOfTheMachineIdPerApplication) {
    // HMAC-SHA256 keyed with the machine id's 16 bytes over the application id, first 16 bytes in hex.
    EXPECT_EQ(DeviceId::Derive(kMachineId, "com.lanternbay.game"), "3d24399331f6cdb4bb5af0b878c5fc9b");
    EXPECT_EQ(DeviceId::Derive("0123456789ABCDEF0123456789ABCDEF", "com.lanternbay.game"),
              "3d24399331f6cdb4bb5af0b878c5fc9b")
        << "the machine id's letter case does not matter";
    // Another application on the same machine gets an unrelated id.
    EXPECT_EQ(DeviceId::Derive(kMachineId, "com.other.app"), "1d5d037d664638a10f19103b837d94e2");
}

TEST(DeviceIdDerive, RefusesMalformedMachineIds) {
    // In order: empty, half the length, a last character that is no hex digit, two digits too
    // many, and a leading space that brings 31 digits up to the right length.
    for (const char* machineId : {"", "0123456789abcdef", "0123456789abcdef0123456789abcdeg",
                                  "0123456789abcdef0123456789abcdef00", " 0123456789abcdef0123456789abcde"}) {
        EXPECT_FALSE(DeviceId::Derive(machineId, "com.lanternbay.game").has_value()) << '"' << machineId << '"';
    }
}

class DeviceIdStore : public testing::Test {
protected:
    void WriteMachineId(const std::string& text) { std::ofstream(machineIdFile) << text; }

    std::string Load() {
        // The first path is never created, so each load has to pass over an unreadable entry
        // before it reaches the real one.
        const std::vector<std::filesystem::path> files = {folder / "missing-machine-id", machineIdFile};
        return DeviceId::LoadOrCreate(stored, "com.lanternbay.game", files);
    }

    TempFolder folder;
    // Built from the folder above, which must therefore be declared first.
    const std::filesystem::path stored = folder / "DeviceId";
    const std::filesystem::path machineIdFile = folder / "machine-id";
};

TEST_F(DeviceIdStore, DerivesOnceThenKeepsTheStoredValue) {
    // The line end is not part of the id: the result equals the one derived from the bare digits.
    WriteMachineId(std::string(kMachineId) + "\n");
    const std::string first = Load();
    EXPECT_EQ(first, "3d24399331f6cdb4bb5af0b878c5fc9b") << "the first readable machine id file is used";
    EXPECT_EQ(ReadText(stored), first + "\n");
    EXPECT_EQ(ReadText(stored).find(kMachineId), std::string::npos) << "the raw machine id is never stored";

    WriteMachineId("fedcba9876543210fedcba9876543210\n");
    EXPECT_EQ(Load(), first) << "a changed machine id must not change the player's identity";
}

TEST_F(DeviceIdStore, WithoutAMachineIdARandomIdIsStoredAndKept) {
    const LogCapture log;
    // No machine id file has been written in this test, so both candidates are missing.
    const std::string first = Load();
    EXPECT_TRUE(DeviceId::IsValid(first)) << first;
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "no machine id"));
    EXPECT_EQ(Load(), first);

    // Without the stored copy nothing ties the next id to the last one, so a fresh random id must
    // appear.
    std::filesystem::remove(stored);
    EXPECT_NE(Load(), first) << "random, not a constant";
}

TEST_F(DeviceIdStore, ADamagedStoredIdIsMadeAnew) {
    WriteMachineId(kMachineId);
    // A valid machine id is present, so the replacement is the derived id and not a random one.
    std::ofstream(stored) << "not-an-id";
    const LogCapture log;
    EXPECT_EQ(Load(), "3d24399331f6cdb4bb5af0b878c5fc9b");
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "damaged"));
    EXPECT_EQ(ReadText(stored), "3d24399331f6cdb4bb5af0b878c5fc9b\n");
}

TEST_F(DeviceIdStore, AnUnwritablePlaceStillGivesTheDerivedId) {
    WriteMachineId(kMachineId);
    // A regular file in the place of the parent folder makes storing impossible whatever the
    // user's permissions are.
    std::ofstream(folder / "not-a-folder") << "a file where a folder should be";
    const LogCapture log;
    const std::vector<std::filesystem::path> files = {machineIdFile};
    // Failing to store is logged but not passed on to the caller, who still gets a usable id.
    EXPECT_EQ(DeviceId::LoadOrCreate(folder / "not-a-folder" / "DeviceId", "com.lanternbay.game", files),
              "3d24399331f6cdb4bb5af0b878c5fc9b");
    EXPECT_TRUE(log.Contains(Log::Level::Error, "device id not stored"));
}

TEST(DeviceIdGet, IsStoredInTheDataFolderAndStable) {
    const TempFolder folder;
    DataFolder::Use(folder.path());
    const std::string id = DeviceId::Get();
    EXPECT_TRUE(DeviceId::IsValid(id)) << id;
    EXPECT_EQ(ReadText(folder / "DeviceId"), id + "\n");
    EXPECT_EQ(DeviceId::Get(), id);
}

}  // namespace
