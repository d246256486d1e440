/*
 * Checks a key-value store kept in an SQLite file, and the static facade that forwards to an
 * installed store. Most tests write through one store and then open another on the same path, so
 * that the answer comes from the file and not from the first object's memory. Child processes
 * stand in for a killed game, signalling the parent at the exact point where the kill should land.
 * Damaged files and a full disk cover the recovery paths: the first are set aside and replaced,
 * the second makes the store hold writes until a retry succeeds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/storage/DiskFull.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TempFolder.h"

namespace {

// A file that cannot be opened reads as an empty string, with no failure recorded.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for both input and output keeps the existing bytes but fails if the file is absent; only
// then does the second open create it. That lets a write at an offset patch a file: five bytes at
// offset 10 change bytes 10 to 14 and nothing else.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes, std::streamoff offset = 0) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PreferenceStoreTest : public testing::Test {
protected:
    // A failed open records a test failure and yields null. ASSERT macros cannot be used here
    // because they need a function that returns void.
    std::unique_ptr<PreferenceStore> OpenStore() {
        Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(path);
        EXPECT_TRUE(store.ok()) << (store.ok() ? "" : store.error().message);
        return store.ok() ? std::move(store).value() : nullptr;
    }

    TempFolder folder;
    const std::filesystem::path path = folder / "preferences.db";
};

TEST_F(PreferenceStoreTest, AbsentKeysReadAsTheirDefaults) {
    const auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 0);
    EXPECT_EQ(store->GetInt("Coins", 250), 250);
    EXPECT_EQ(store->GetString("ShopButton"), "");
    EXPECT_EQ(store->GetString("ShopButton", "never"), "never");
    // Checked after the reads, so it also shows that asking with a default does not store that
    // default.
    EXPECT_FALSE(store->HasKey("Coins"));
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
    {
        // The inner scope destroys this store before the next one opens, so the later reads depend
        // on what reached the file.
        const auto store = OpenStore();
        ASSERT_TRUE(store->SetInt("Coins", 1234).ok());
        ASSERT_TRUE(store->SetInt("Low", INT_MIN).ok());
        ASSERT_TRUE(store->SetInt("High", INT_MAX).ok());
        ASSERT_TRUE(store->SetString("ShopButton", "24/12/2026 18:03:05").ok());
        ASSERT_TRUE(store->SetInt("Coins", 1233).ok()) << "an overwrite, not a second row";
    }
    const auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 1233);
    EXPECT_EQ(store->GetInt("Low"), INT_MIN);
    EXPECT_EQ(store->GetInt("High"), INT_MAX);
    EXPECT_EQ(store->GetString("ShopButton"), "24/12/2026 18:03:05");
}

TEST_F(PreferenceStoreTest, KeysAndValuesAreDataNeverSql) {
    const auto store = OpenStore();
    // Spliced into a quoted SQL literal, this text would close the quote and drop the table. It is
    // tried both as a key and as a value.
    const std::string hostile = "x'); DROP TABLE preferences; --";
    ASSERT_TRUE(store->SetInt(hostile, 5).ok());
    ASSERT_TRUE(store->SetString("Note", hostile).ok());
    // The lengths 10 and 3 count the embedded NUL; without them std::string would stop at it and
    // the test would only use "nul" and "a".
    ASSERT_TRUE(store->SetString(std::string("nul\0inside", 10), std::string("a\0b", 3)).ok());
    EXPECT_EQ(store->GetInt(hostile), 5);
    EXPECT_EQ(store->GetString("Note"), hostile);
    EXPECT_EQ(store->GetString(std::string("nul\0inside", 10)), std::string("a\0b", 3));
    EXPECT_FALSE(store->HasKey("nul")) << "a key is compared whole, not up to a NUL";
    ASSERT_TRUE(store->SetInt("Coins", 1).ok()) << "the table is still there";
    EXPECT_EQ(store->GetInt("Coins"), 1);
}

TEST_F(PreferenceStoreTest, AKeyHoldsOneValueOfOneKind) {
    const auto store = OpenStore();
    ASSERT_TRUE(store->SetString("Level", "12").ok());
    // The text "12" would convert cleanly to a number, so getting the default -1 back shows that
    // the kind is checked and no conversion is tried.
    EXPECT_EQ(store->GetInt("Level", -1), -1) << "a string is not read as an integer";
    ASSERT_TRUE(store->SetInt("Level", 3).ok());
    EXPECT_EQ(store->GetInt("Level"), 3);
    EXPECT_EQ(store->GetString("Level", "none"), "none") << "the integer replaced the string";
}

TEST_F(PreferenceStoreTest, DeleteKeyRemovesEitherKindForGood) {
    {
        const auto store = OpenStore();
        ASSERT_TRUE(store->SetInt("SpinBefore", 1).ok());
        ASSERT_TRUE(store->SetString("ShopButton", "then").ok());
        EXPECT_TRUE(store->HasKey("SpinBefore"));
        EXPECT_TRUE(store->HasKey("ShopButton"));
        ASSERT_TRUE(store->DeleteKey("SpinBefore").ok());
        ASSERT_TRUE(store->DeleteKey("ShopButton").ok());
        // Deleting a key that was never written counts as success, so callers need not check for
        // it first.
        EXPECT_TRUE(store->DeleteKey("NeverWritten").ok());
        EXPECT_FALSE(store->HasKey("SpinBefore"));
        EXPECT_EQ(store->GetInt("SpinBefore"), 0);
    }
    // A second store confirms that the deletions reached the file and were not just hidden in
    // memory.
    const auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("SpinBefore"));
    EXPECT_FALSE(store->HasKey("ShopButton"));
}

// The game writes "Coins" after every coin and never flushes; a kill one moment later must lose nothing.
TEST_F(PreferenceStoreTest, WritesSurviveTheProcessBeingKilled) {
    // Each early return comes before Notify, so a child that fails to open or write never signals
    // and the parent's wait reports it.
    ChildProcess child([this](int notifyFd) {
        Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(path);
        if (!store) return 2;
        for (int coins = 1; coins <= 300; ++coins) {
            if (!(*store)->SetInt("Coins", coins).ok()) return 3;
        }
        if (!(*store)->SetString("LastUse", "now").ok()) return 4;
        // Sent only after all 301 writes have returned. The pause that follows keeps the store
        // open, so its destructor gets no chance to write anything before the kill.
        ChildProcess::Notify(notifyFd);
        ::pause();
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForSignal()) << "the child failed before its writes";
    child.Kill();
    const int status = child.Wait();
    // Death by SIGKILL rules out a normal exit, which would have closed the store in an orderly
    // way and made the test prove less.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), 300);
    EXPECT_EQ(store->GetString("LastUse"), "now");
}

TEST_F(PreferenceStoreTest, SaveMovesEveryWriteIntoTheDatabaseFile) {
    const auto store = OpenStore();
    ASSERT_TRUE(store->SetInt("Gems", 42).ok());
    ASSERT_TRUE(store->Save().ok());
    // The file alone, without its write-ahead log, must now hold the value.
    const std::filesystem::path copy = folder / "copy.db";
    // The store is still open during the copy, so the value cannot have reached the main file
    // through the checkpoint SQLite makes on closing; Save must have moved it.
    std::filesystem::copy_file(path, copy);
    Result<std::unique_ptr<PreferenceStore>> copied = PreferenceStore::Open(copy);
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ((*copied)->GetInt("Gems"), 42);
}

TEST_F(PreferenceStoreTest, AFolderThatCannotHoldTheFileIsAnErrorNotACrash) {
    // A plain file used as a parent folder makes the path impossible to open, whatever the
    // permissions. This must be reported as an error and not handled as damage, which would set a
    // file aside.
    WriteBytes(folder / "not-a-folder", "plain file");
    const Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(folder / "not-a-folder" / "p.db");
    ASSERT_FALSE(store.ok());
    EXPECT_FALSE(store.error().message.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "not-a-folder" / "p.db.bad"));
}

// One way to spoil a preference file. The name becomes the test's suffix, and apply is a plain
// function pointer, so the lambdas given for it must not capture anything.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& path);
};

// A real store with enough rows to span several pages, closed cleanly.
void FillStore(const std::filesystem::path& path) {
    Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(path);
    ASSERT_TRUE(store.ok());
    // The values alone take 400 x 40 = 16,000 bytes and the keys add 5,490, so the file reaches
    // well beyond the 16,384 bytes that the page damage below touches.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE((*store)->SetString("Achievement" + std::to_string(i), std::string(40, 'v')).ok());
    }
    // Moves the rows from the write-ahead log into the main file, the only file the damage is
    // applied to. The store then closes on return, before the caller spoils anything.
    ASSERT_TRUE((*store)->Save().ok());
}

// Reuses the store fixture and adds the parameter, so each TEST_P body runs once for every Damage
// in the list below.
class DamagedPreferenceFile : public PreferenceStoreTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedPreferenceFile, IsLoggedMovedAsideAndReplacedByAnEmptyStore) {
    GetParam().apply(path);
    // Taken before the open, because opening moves the file away. The log capture must likewise
    // exist by then to see the message.
    const std::string damaged = ReadBytes(path);
    LogCapture log;

    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "damaged"));
    EXPECT_EQ(ReadBytes(folder / "preferences.db.bad"), damaged) << "the damaged file is kept for a look";
    // Three of the four kinds start from a store that held this key, so its absence shows that the
    // replacement starts empty.
    EXPECT_FALSE(store->HasKey("Achievement1"));
    ASSERT_TRUE(store->SetInt("Coins", 9).ok());

    // The first store is still open here; the new one must see its committed write all the same.
    const auto reopened = OpenStore();
    EXPECT_EQ(reopened->GetInt("Coins"), 9) << "the replacement is a working store";
}

TEST_P(DamagedPreferenceFile, AgainKeepsBothDamagedFiles) {
    GetParam().apply(path);
    const std::string first = ReadBytes(path);
    // The temporary store is destroyed at the end of this statement, so the replacement file is
    // closed before it is damaged in turn.
    ASSERT_NE(OpenStore(), nullptr);
    GetParam().apply(path);
    const std::string second = ReadBytes(path);
    ASSERT_NE(OpenStore(), nullptr);
    EXPECT_EQ(ReadBytes(folder / "preferences.db.bad"), first) << "the first damage is never overwritten";
    // The plain ".bad" name is taken by then, so the second file gets a number in front of the
    // suffix.
    EXPECT_EQ(ReadBytes(folder / "preferences.db.2.bad"), second);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedPreferenceFile,
                         testing::Values(Damage{"NotADatabase",
                                                [](const auto& path) { WriteBytes(path, std::string(5000, 'x')); }},
                                         Damage{"HeaderScribbled",
                                                [](const auto& path) {
                                                    FillStore(path);
                                                    // Overwrites the first 15 bytes. An SQLite file
                                                    // starts with "SQLite format 3", so only the final
                                                    // digit really changes, and the rest of the file
                                                    // stays intact.
                                                    WriteBytes(path, "SQLite format 2", 0);
                                                }},
                                         Damage{"PagesScribbled",
                                                [](const auto& path) {
                                                    FillStore(path);
                                                    // Starts at 4096 to leave the header readable, then
                                                    // spoils bytes 4096 to 16383. The file still looks
                                                    // like a database at its start, so a check of the
                                                    // header alone would accept it.
                                                    WriteBytes(path, std::string(4096 * 3, '\xab'), 4096);
                                                }},
                                         Damage{"Truncated",
                                                [](const auto& path) {
                                                    FillStore(path);
                                                    // The header survives, but half of the content it
                                                    // describes is gone.
                                                    std::filesystem::resize_file(path,
                                                                                 std::filesystem::file_size(path) / 2);
                                                }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every write of a batch or none of them: a kill in its middle leaves the store as it was before.
TEST_F(PreferenceStoreTest, ABatchCutShortByAKillLeavesNoneOfItsWrites) {
    // This temporary store closes at the end of the statement, so no open SQLite connection is
    // carried into the child.
    ASSERT_TRUE(OpenStore()->SetInt("Coins", 100).ok());
    ChildProcess child([this](int notifyFd) {
        Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(path);
        if (!store) return 2;
        static_cast<void>((*store)->Batch([&] {
            static_cast<void>((*store)->SetInt("Coins", 172));
            static_cast<void>((*store)->SetString("BackendCoins", "172 0 0"));
            // Signalled from inside the batch, after both writes and before its end. The pause
            // keeps the batch from finishing, so the kill always finds it open.
            ChildProcess::Notify(notifyFd);
            ::pause();
        }));
        return 0;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.WaitForSignal());
    child.Kill();
    child.Wait();
    const auto store = OpenStore();
    // 100 is the value from before the batch; 172 would mean that half of an unfinished batch had
    // been kept.
    EXPECT_EQ(store->GetInt("Coins"), 100);
    EXPECT_FALSE(store->HasKey("BackendCoins"));
    // The same two writes, this time with a batch that runs to its end, show that the loss above
    // came from the kill.
    ASSERT_TRUE(store
                    ->Batch([&] {
                        static_cast<void>(store->SetInt("Coins", 172));
                        static_cast<void>(store->SetString("BackendCoins", "172 0 0"));
                    })
                    .ok());
    // Read through a separate store while the first is open, so only committed data can be seen.
    EXPECT_EQ(OpenStore()->GetString("BackendCoins"), "172 0 0") << "a batch that ends commits";
}

// A full disk refuses the write; the store holds it, answers with it, and writes it once there is room.
TEST(PreferenceStoreOnAFullDisk, HoldsRefusedWritesAndWritesThemOnceThereIsRoom) {
    SmallDisk disk(512);
    LB_REQUIRE_SMALL_DISK(disk);
    const std::filesystem::path path = disk.path() / "preferences.db";
    Result<std::unique_ptr<PreferenceStore>> opened = PreferenceStore::Open(path);
    ASSERT_TRUE(opened.ok());
    std::unique_ptr<PreferenceStore> store = std::move(opened).value();
    ASSERT_TRUE(store->SetInt("Coins", 100).ok());
    disk.Fill();
    bool refused = false;
    for (int coins = 101; coins <= 400; ++coins) {
        // The write stands to the left of ||, so it runs even after an earlier refusal. With the
        // operands swapped, the first refusal would stop all later writes. The 300 rounds bring
        // 60,000 bytes of text, enough to use up small gaps left on the disk.
        refused = !store->SetString("Achievement" + std::to_string(coins), std::string(200, 'a')).ok() || refused;
        refused = !store->SetInt("Coins", coins).ok() || refused;
    }
    ASSERT_TRUE(refused) << "the full disk took every write";
    EXPECT_TRUE(store->HasUnsaved());
    EXPECT_EQ(store->GetInt("Coins"), 400) << "a held write reads back";
    EXPECT_EQ(store->GetString("Achievement400"), std::string(200, 'a'));
    // A retry without room must fail and still keep the held writes, since the retry after Free
    // has to save them.
    const Status stillFull = store->RetryUnsaved();
    ASSERT_FALSE(stillFull.ok());
    EXPECT_TRUE(IsDiskFull(stillFull.error())) << stillFull.error().message;

    disk.Free();
    ASSERT_TRUE(store->RetryUnsaved().ok());
    EXPECT_FALSE(store->HasUnsaved());
    // Dropping the store discards whatever it held in memory, so the values read next must come
    // from the file.
    store.reset();
    Result<std::unique_ptr<PreferenceStore>> reopened = PreferenceStore::Open(path);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ((*reopened)->GetInt("Coins"), 400);
    EXPECT_EQ((*reopened)->GetString("Achievement400"), std::string(200, 'a'));
}

// Opens no store of its own, because the test needs control over when the installed store is
// destroyed.
class PreferencesFacadeTest : public testing::Test {
protected:
    TempFolder folder;
};

TEST_F(PreferencesFacadeTest, ReachesTheInstalledStoreAndNeverOneThatIsGone) {
    {
        Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(folder / "p.db");
        ASSERT_TRUE(store.ok());
        // Install takes a reference, and the local pointer remains the owner. The first star
        // unwraps the Result, the second the pointer.
        Preferences::Install(**store);
        Preferences::SetInt("Coins", 77);
        Preferences::SetString("ShopButton", "then");
        EXPECT_EQ((*store)->GetInt("Coins"), 77);
        EXPECT_TRUE(Preferences::HasKey("ShopButton"));
        Preferences::DeleteKey("ShopButton");
        EXPECT_FALSE((*store)->HasKey("ShopButton"));
    }
    EXPECT_EQ(Preferences::GetInt("Coins"), 0) << "a destroyed store is uninstalled, the stand-in answers";
    Preferences::SetInt("Coins", 5);
    Result<std::unique_ptr<PreferenceStore>> reopened = PreferenceStore::Open(folder / "p.db");
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ((*reopened)->GetInt("Coins"), 77) << "writes without a store never reach a file";
}

}  // namespace
