/*
 * Checks that a player's coins, gems and level survive the ways a game can end or its storage can
 * fail: signals, kills, lost or damaged stores, an unreachable backend and a full disk. Most tests
 * run the game as a process, play past a payout, end it, and then compare three views: the
 * device's store, the backend's store and the balances the next start reports. The stores are read
 * before that next start, because starting the game can itself change them. The last test runs the
 * game scene inside the test process, to follow it frame by frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "GameRuns.h"
#include "app/Autoplayer.h"
#include "app/HeadlessRunner.h"
#include "machine/GameManager.h"
#include "persistence/DataFile.h"
#include "persistence/DataManager.h"
#include "persistence/SaveRetrier.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"
#include "support/ChildProcess.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "ui/ToastMessage.h"

namespace {

using namespace std::chrono_literals;

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// expected bytes fails as an ordinary mismatch and not with an exception.
std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the bytes are flushed and the file is closed before the function
// returns and a game can open it.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whatever SQLite keeps beside a database goes with it.
void RemoveDatabase(const std::filesystem::path& file) {
    // Removing a path that does not exist is no error, so it does not matter which of these SQLite
    // has left behind.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix);
}

// Puts text where the database was: the content starts with the marker and not with SQLite's
// header, so it cannot be opened as a database. The side files go first, as a leftover write-ahead
// log belongs to the old content. The marker tells one damage from another: "first damage" gives
// 12 + 5000 = 5012 bytes.
void Damage(const std::filesystem::path& file, const std::string& marker) {
    RemoveDatabase(file);
    WriteBytes(file, marker + std::string(5000, 'x'));
}

// Counts the unfinished saves directly in the folder, without descending into subfolders. The
// leading dot in the prefix keeps DozerData.dat itself out of the count.
int Temporaries(const std::filesystem::path& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().string().starts_with(".DozerData.dat.");
    }
    return count;
}

// The name ends up in the test's name, where GoogleTest accepts letters, digits and underscores,
// and it must be unique within the suite.
struct QuitCase {
    const char* name;
    int signal;
};

class AQuitAfterAPayout : public GameRuns, public testing::WithParamInterface<QuitCase> {};

TEST_P(AQuitAfterAPayout, SendsWhatTheBackendLackedPrintsTheSummaryAndExitsCleanly) {
    const std::unique_ptr<GameProcess> game = Play(7);
    PlayPastAPayout(*game);
    game->Signal(GetParam().signal);
    // The exit code comes first: once the process has ended, its output is complete and it no
    // longer writes to the stores.
    EXPECT_EQ(game->ExitCode(), 0) << game->Errors();
    // With exceptions turned off, text that is not JSON gives a discarded value, which is no
    // object, so the next line fails and shows the output.
    const nlohmann::json summary = nlohmann::json::parse(game->Output(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << "no summary: " << game->Output();
    const std::optional<PlayerBalances> device = Device();
    ASSERT_TRUE(device);
    EXPECT_EQ(summary["wallet"], device->coins);
    EXPECT_EQ(summary["level"], device->level);
    // Has to be checked before NextStart, since that start could send the difference itself and
    // hide a quit that sent nothing.
    EXPECT_EQ(Backend(), device) << "the quit sent what the backend had not heard of";
    EXPECT_EQ(NextStart(), device);
}

INSTANTIATE_TEST_SUITE_P(Signals, AQuitAfterAPayout,
                         testing::Values(QuitCase{"Sigterm", SIGTERM}, QuitCase{"Sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRuns, AKillOneSecondAfterAPayoutLosesNothing) {
    const std::unique_ptr<GameProcess> game = Play(8);
    PlayPastAPayout(*game);
    // SIGKILL cannot be caught, so no quit code runs: what the device's store holds now was
    // written during play.
    game->Signal(SIGKILL);
    game->Wait();
    const std::optional<PlayerBalances> device = Device();
    ASSERT_TRUE(device);
    // Kept from before the next start, which brings the backend up to date. If both sides already
    // agreed here, the rest of the test would pass without proving anything, hence the check that
    // they differ.
    const std::optional<PlayerBalances> backendAtKill = Backend();
    ASSERT_TRUE(backendAtKill);
    EXPECT_NE(backendAtKill->coins, device->coins) << "the backend had not heard of the last coins: the case to test";
    EXPECT_EQ(NextStart(), device) << "the device's store knew the newer wallet";
    EXPECT_EQ(Backend(), device) << "and the next start sent it";
}

// A lost device store is rebuilt from the backend, a returning player; the backend is never pushed over.
struct LossCase {
    const char* name;
    bool damaged;
};

class ALostDeviceStore : public GameRuns, public testing::WithParamInterface<LossCase> {};

TEST_P(ALostDeviceStore, IsRebuiltFromTheBackendThatHoldsMore) {
    const std::unique_ptr<GameProcess> game = Play(9);
    PlayPastAPayout(*game);
    game->Signal(SIGTERM);
    ASSERT_EQ(game->ExitCode(), 0) << game->Errors();
    // In the order coins, gems, level. The quit left both sides alike, so the backend gets
    // balances of its own; the later checks can then tell which side the rebuilt store was filled
    // from.
    const PlayerBalances held{5000, 40, 6};
    // Done after the game has exited and while the device's files are still in place, because the
    // account is looked up by the id read from them.
    ASSERT_EQ(PlayerStores::SetBackend(data, PlayerStores::DeviceIdOf(data), held), held);
    const std::filesystem::path preferences = data / "Preferences.sqlite";
    if (GetParam().damaged) {
        Damage(preferences, "damaged");
    } else {
        RemoveDatabase(preferences);
    }

    EXPECT_EQ(NextStart(), held) << lastErrors;
    EXPECT_EQ(Backend(), held) << "the backend's balances are not pushed over";
    EXPECT_EQ(Device(), held) << "the device's store is whole again";
    // A damaged store is set aside under this name; a deleted one leaves nothing to set aside, so
    // the file must not appear.
    EXPECT_EQ(std::filesystem::exists(data / "Preferences.sqlite.bad"), GetParam().damaged);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ALostDeviceStore,
                         testing::Values(LossCase{"Damaged", true}, LossCase{"Deleted", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRuns, ADamagedBackendStoreIsRebuiltFromTheDevice) {
    const std::unique_ptr<GameProcess> game = Play(10);
    PlayPastAPayout(*game);
    game->Signal(SIGTERM);
    ASSERT_EQ(game->ExitCode(), 0) << game->Errors();
    // Set on the device alone after a clean quit, so these numbers are not what the backend last
    // held. Finding them there afterwards shows that they came from the device.
    const PlayerBalances kept{122, 9, 3};
    PlayerStores::SetDevice(data, kept);
    Damage(data / "backend.sqlite", "damaged");

    EXPECT_EQ(NextStart(), kept) << lastErrors;
    EXPECT_TRUE(std::filesystem::exists(data / "backend.sqlite.bad"));
    EXPECT_EQ(Backend(), kept) << "the new account holds what the device kept";
}

// The backend is a program of its own here, so it can stop answering (stopped: calls hang; gone: refused) while
// the game quits, and be back for the next start.
struct OutageCase {
    const char* name;
    int stop;
};

class ABackendUnreachableAtQuit : public GameRuns, public testing::WithParamInterface<OutageCase> {
protected:
    // Starts the backend on port 0, which lets the system choose a free port, and reads the chosen
    // one from its output. It looks up to 500 times, 10 ms apart, so for about 5 s, and stops
    // early if the process ends. The settings are then written with that port, so this must run
    // before the game starts, and again after a restart, when the port may be another one.
    std::unique_ptr<GameProcess> StartBackend() {
        auto backend = std::make_unique<GameProcess>(
            std::vector<std::string>{LB_BACKEND, "--port", "0", "--data-dir", backendDir.string()},
            std::vector<std::string>{}, folder / "backend.out", folder / "backend.err");
        // The port is copied out while the text it was found in still exists: a match points into that text.
        std::string port;
        const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
        for (int wait = 0; wait < 500 && backend->Running() && port.empty(); ++wait) {
            const std::string said = backend->Output();
            if (std::smatch found; std::regex_search(said, found, listening)) {
                port = found[1].str();
            } else {
                std::this_thread::sleep_for(10ms);
            }
        }
        const std::string address = "http://127.0.0.1:" + port;
        // A sync period of 3600 s is far longer than the test, so the periodic sync does not send
        // the last coins before the outage begins.
        WriteSettings(R"({"backend": {"address": ")" + address + R"(", "probeAddress": ")" + address +
                      R"(/health", "timeoutMs": 3000, "coinSyncSeconds": 3600}})");
        return backend;
    }

    // Initialised from the base class's folder, which is constructed earlier. It stays the same
    // across restarts, so a second backend finds the accounts of the first.
    const std::filesystem::path backendDir = folder / "backend";
};

TEST_P(ABackendUnreachableAtQuit, QuitsInBoundedTimeAndTheNextStartSendsTheDifference) {
    std::unique_ptr<GameProcess> backend = StartBackend();
    const std::unique_ptr<GameProcess> game = Play(11);
    PlayPastAPayout(*game);
    backend->Signal(GetParam().stop);
    const auto quitAt = std::chrono::steady_clock::now();
    game->Signal(SIGTERM);
    EXPECT_EQ(game->ExitCode(), 0) << game->Errors();
    // One call may wait 3000 ms for its timeout, so two in a row (6 s) fit into this limit and
    // three (9 s) do not.
    EXPECT_LT(std::chrono::steady_clock::now() - quitAt, 8s) << "the quit waits a short, bounded while";
    const std::optional<PlayerBalances> device = Device();
    ASSERT_TRUE(device);

    if (GetParam().stop == SIGSTOP) {
        backend->Signal(SIGCONT);  // the calls that hung now land, after the game has gone
    } else {
        // The killed process must be gone before another one opens the same data folder.
        backend->Wait();
        backend = StartBackend();
    }
    EXPECT_EQ(NextStart(), device) << lastErrors;
    // The backend is ended before its store is read directly, so that it is no longer writing to
    // it.
    backend->Signal(SIGTERM);
    backend->Wait();
    // Equality also rules out sending twice. If the device holds 130 and the backend 120, a hung
    // +10 that lands late followed by a second +10 would give 140.
    EXPECT_EQ(PlayerStores::Backend(backendDir, PlayerStores::DeviceIdOf(data)), device)
        << "sent once at the next start, whatever of it had landed late";
}

INSTANTIATE_TEST_SUITE_P(Outages, ABackendUnreachableAtQuit,
                         testing::Values(OutageCase{"Stopped", SIGSTOP}, OutageCase{"Gone", SIGKILL}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamagedFileCase {
    const char* name;
    const char* file;
};

class TwoDamages : public GameRuns, public testing::WithParamInterface<DamagedFileCase> {};

TEST_P(TwoDamages, KeepBothDamagedFiles) {
    const std::filesystem::path file = data / GetParam().file;
    // The first start creates the file to be damaged. After that each start meets one damage, sets
    // it aside and writes a new file, which the next round damages again.
    NextStart();
    ASSERT_TRUE(std::filesystem::exists(file)) << lastErrors;
    Damage(file, "first damage");
    // Read back before the start, which moves the damaged file away.
    const std::string first = ReadBytes(file);
    NextStart();
    Damage(file, "second damage");
    const std::string second = ReadBytes(file);
    NextStart();
    EXPECT_EQ(ReadBytes(file.string() + ".bad"), first) << lastErrors;
    EXPECT_EQ(ReadBytes(file.string() + ".2.bad"), second) << "the second damage does not overwrite the first";
}

INSTANTIATE_TEST_SUITE_P(Files, TwoDamages,
                         testing::Values(DamagedFileCase{"Preferences", "Preferences.sqlite"},
                                         DamagedFileCase{"Backend", "backend.sqlite"},
                                         DamagedFileCase{"DataFile", "DozerData.dat"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each kill lands in the middle of a save of the data file by the game's own save (in a child of this test, so
// that the kill can be timed), leaving a temporary file; the next start of the game removes them all.
TEST_F(GameRuns, FortyKillsDuringSavesLeaveNoTemporaryAfterTheNextStart) {
    NextStart();
    const std::filesystem::path file = data / "DozerData.dat";
    ASSERT_TRUE(std::filesystem::exists(file));
    DozerData saved;  // a playfield of the usual size, apart
    for (int coin = 0; coin < 300; ++coin) {
        // A block of 10 by 10 coins in three layers, from integer divisions. Coin 237 is column 7,
        // row 3, layer 2: x = -2 + 0.45 * 7 = 1.15, y = 0.2 + 0.3 * 2 = 0.8, z = 0.5 * 3 = 1.5.
        saved.list_CoinPositions.push_back(fmt::format("{} {} {}", -2.0f + 0.45f * static_cast<float>(coin % 10),
                                                       0.2f + 0.3f * static_cast<float>(coin / 100),
                                                       0.5f * static_cast<float>(coin / 10 % 10)));
    }
    saved.coins = static_cast<std::int32_t>(saved.list_CoinPositions.size());
    for (int kill = 0; kill < 40; ++kill) {
        // The child reports that it is running and then saves over and over, so a kill at a random
        // moment is likely to hit a save. It returns by itself just when a save fails.
        ChildProcess saver([&](int notifyFd) {
            ChildProcess::Notify(notifyFd);
            while (DataFile::Save(file, saved).ok()) {
            }
            return 1;
        });
        // The delay counts from the child's signal, not from its creation. It grows from 3 ms in
        // the first round to 3000 + 700 * 39 = 30300 microseconds in the last, which spreads the
        // kills over different points of a save.
        ASSERT_TRUE(saver.WaitForSignal());
        ::usleep(static_cast<useconds_t>(3000 + 700 * kill));
        saver.Kill();
        saver.Wait();
    }
    // Guards the premise: without a leftover here, finding none after the next start would prove
    // nothing.
    EXPECT_GT(Temporaries(data), 0) << "no kill landed in a save";

    NextStart();
    EXPECT_EQ(Temporaries(data), 0) << lastErrors;
    // Shows that the start really read the data file and did not merely skip it.
    EXPECT_NE(lastErrors.find("loading game Data.."), std::string::npos);
    EXPECT_EQ(lastErrors.find("data file not read"), std::string::npos) << "the data file is one whole save";
}

// The real game scene over a small disk of its own that fills during play and frees later: the player is told
// once, nothing played is lost, and the next start finds it all.
TEST(KeepingProgressOnAFullDisk, ThePlayerIsToldOnceAndEverythingIsWrittenOnceThereIsRoom) {
    SmallDisk disk(2048);
    LB_REQUIRE_SMALL_DISK(disk);
    LogCapture log;
    PlayerBalances played;
    std::int32_t points = 0;
    {
        // The inner block ends the first game before the second is built, so what the second one
        // knows has to come from the disk.
        SavedPlayer player(disk.path());
        GameHarness game(player, 31u);
        Autoplayer autoplayer(game.taps(), 3.0);
        game.StartScenes();
        game.Run(12.0f);  // past the first save of the playfield
        ASSERT_TRUE(std::filesystem::exists(disk.path() / "DozerData.dat"));
        disk.Fill();
        int shown = 0;
        bool showing = false;
        for (int frame = 0; frame < 40 * 60; ++frame) {
            autoplayer.BeforeFrame(GameHarness::kFrame);
            game.Frame();
            const Text* label = ToastMessage::Instance()->toastMessage.Get();
            const bool now = label && label->text == SaveRetrier::kDiskFullToast;
            // Counts the moments the text appears, not the frames it stays: it adds one when the
            // toast shows now and did not in the frame before. A toast that stays for 120 frames
            // counts once; one that goes and comes back counts twice.
            shown += now && !showing;
            showing = now;
        }
        EXPECT_EQ(shown, 1) << "the toast, once";
        EXPECT_EQ(log.Count(Log::Level::Warn, std::string(SaveRetrier::kDiskFullToast)), 1);
        EXPECT_TRUE(DataManager::Instance()->DataFileUnsaved()) << "the disk refused the playfield";

        disk.Free();
        // Gives the game time to try its refused writes again now that there is room.
        game.Run(3.0f);
        EXPECT_FALSE(Preferences::HasUnsaved());
        EXPECT_FALSE(DataManager::Instance()->DataFileUnsaved());
        // Taken after the writes have gone through and before the block ends, while the managers
        // still belong to the first game.
        played = {GameManager::Instance()->coins, DataManager::Instance()->gems,
                  LevelManager::Instance()->currentLevel};
        points = LevelManager::Instance()->currentPoints;
    }
    SavedPlayer returning(disk.path());
    GameHarness next(returning, 32u);
    next.StartScenes();
    next.Frame();
    next.Frame();
    EXPECT_EQ((PlayerBalances{GameManager::Instance()->coins, DataManager::Instance()->gems,
                              LevelManager::Instance()->currentLevel}),
              played);
    // Compared apart, because the balances hold coins, gems and level but not the points within a
    // level.
    EXPECT_EQ(LevelManager::Instance()->currentPoints, points);
    EXPECT_TRUE(log.Contains(Log::Level::Info, "loading game Data.."));
}

}  // namespace
