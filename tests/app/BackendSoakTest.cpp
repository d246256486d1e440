/*
 * Checks that the coins, gems and level held by the game and by its backend end up equal although
 * calls fail, lag and overtake each other. The first test runs the whole game inside the test
 * process, plays it under faults, then stops the game clock and waits for the sync to catch up.
 * The second starts the game as a process of its own again and again, and quits or kills it in the
 * middle of play. Both use fixed seeds for their random choices, but the timing of the replies
 * still differs between runs.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "GameRuns.h"
#include "analytics/SingularManager.h"
#include "app/Autoplayer.h"
#include "app/BackendConnection.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "app/Version.h"
#include "backend/PlayfabManager.h"
#include "emulator/BackendService.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/device/DeviceId.h"
#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/playfab/PlayfabHttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "progression/LevelManager.h"
#include "support/LogCapture.h"
#include "support/RecordingAnalytics.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

struct Balances {
    std::int32_t coins = 0;
    std::int32_t gems = 0;
    std::int32_t level = 0;
    bool operator==(const Balances&) const = default;
};

// Lets a failed comparison print readable balances, and serves the summary line too.
std::ostream& operator<<(std::ostream& out, const Balances& b) {
    return out << "CN " << b.coins << " BL " << b.gems << " LV " << b.level;
}

// The whole game, headless, against its embedded backend, as `lanternbay --headless` runs it.
class BackendSoakTest : public testing::Test {
protected:
    // The data folder and the preference store are put in place here, before a test creates any
    // game object that could read them.
    BackendSoakTest() : preferences(PreferenceStore::OpenInMemory().value()) {
        DataFolder::Use(folder.path());
        Preferences::Install(*preferences);
        Random::InitState(20261223u);
    }
    // Both settings are global: the next test would otherwise start with a stopped clock and a
    // store that is about to be destroyed.
    ~BackendSoakTest() override {
        Time::SetTimeScale(1.0f);
        Preferences::Uninstall(*preferences);
    }

    void Frame() {
        // The taps are scripted ahead of the frame, so that the same frame reads them.
        autoplayer->BeforeFrame(kHeadlessFrameSeconds);
        engine.Frame(kHeadlessFrameSeconds);
    }
    static Balances Game() {
        return {GameManager::Instance()->coins, DataManager::Instance()->gems, LevelManager::Instance()->currentLevel};
    }
    // What the service holds, read through a client of its own while the game's frames go on.
    std::optional<Balances> Service() {
        PlayfabHttpClient reader(PlayfabSettings{connection->embedded()->address(), "LANTERNBAY", 5000ms});
        std::optional<Balances> read;
        bool done = false;
        LoginWithCustomIDRequest login;
        // The game's own device id, so the reader logs in as the same player and sees the same
        // inventory.
        login.CustomId = DeviceId::Get();
        reader.LoginWithCustomID(
            login,
            [&](const LoginResult&) {
                reader.GetUserInventory(
                    {},
                    [&](const GetUserInventoryResult& result) {
                        const auto& vc = result.VirtualCurrency;
                        read = Balances{vc.at("CN"), vc.at("BL"), vc.at("LV")};
                        done = true;
                    },
                    [&](const PlayFabError&) { done = true; });
            },
            [&](const PlayFabError&) { done = true; });
        // The callbacks write to locals of this function, so it may not return before one has set
        // `done`. Success and both errors set it; an error leaves `read` empty, which the caller
        // takes as no answer yet. The frames keep running because the replies are handed over in
        // them.
        while (!done) {
            engine.Frame(kHeadlessFrameSeconds);
            std::this_thread::sleep_for(1ms);
        }
        return read;
    }

    // Members are destroyed from the last to the first: the autoplayer goes before the engine that
    // owns its input, and the engine before the connection and the store that the game works with.
    TempFolder folder;
    LogCapture log;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<BackendConnection> connection;
    GameSceneObjects built;
    Engine engine;
    std::unique_ptr<Autoplayer> autoplayer;
};

TEST_F(BackendSoakTest, MinutesOfPlayThroughFailuresAndLatencyEndWithTheServiceEqualToTheGame) {
    BackendSettings settings;
    settings.coinSyncSeconds = 2.0f;
    connection = BackendConnection::Open(settings).value();
    auto taps = std::make_unique<ScriptedInput>();
    // Keeps a reference to the scripted input, which stays valid after the move below because only
    // the ownership changes hands, not the object.
    autoplayer = std::make_unique<Autoplayer>(*taps, 3.0);
    engine.AddSystem(std::make_unique<InputSystem>(std::move(taps)));
    engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    engine.AddSystem(std::make_unique<MainThreadQueue>());
    engine.AddSystem(std::make_unique<HttpClient>());
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    // Level-ups are counted from the analytics events the game sends for each, apart from the level it shows.
    RecordingAnalytics& analytics = engine.AddSystem(std::make_unique<RecordingAnalytics>());
    engine.scene().CreateObject("Services")->AddComponent<SingularManager>();
    GameSceneOptions scene;
    scene.coinSyncSeconds = settings.coinSyncSeconds;
    StartupSceneOptions startup;
    startup.version = kGameVersion;
    startup.probeAddress = connection->probeAddress();
    StartGameScenes(engine, scene, built, startup);
    // The faults are switched on only after the game scene is reached, so the start itself is
    // undisturbed and `atStart` is a settled beginning.
    ASSERT_TRUE(RunUntilScene(engine, GameScene::kIndex, 30s));

    FaultSettings faults;
    faults.latency = 5ms;
    faults.jitter = 40ms;  // replies overtake each other
    // Three calls in ten fail, whatever their kind.
    faults.failureRate = {{"*", 0.3}};
    connection->embedded()->faults().Set(faults);
    const Balances atStart = Game();
    // 4 * 60 * 60 is 14,400 frames at 60 a second. The 2,400 frames after them play on for 40
    // seconds without faults.
    constexpr int kFaultyFrames = 4 * 60 * 60;  // four minutes of play
    constexpr int kCleanFrames = 40 * 60;
    for (int frame = 0; frame < kFaultyFrames + kCleanFrames; ++frame) {
        if (frame == kFaultyFrames) connection->embedded()->faults().Set(FaultSettings{});
        // What the shops, the wheel and the level-ups would do, more often than a player.
        if (frame % 420 == 0) DataManager::Instance()->AddGems(3);
        // The first 3 gems arrive at frame 0 and the first removal comes at frame 300, so there is
        // always a gem to take. Over the 16,800 frames these two steps make 40 additions and 25
        // removals, a gain of 95.
        if (frame % 660 == 300) DataManager::Instance()->RemoveGems(1);
        // Adds the full requirement, which is enough for a level-up whatever points were already
        // there. It happens 11 times, from frame 700 to frame 15,700.
        if (frame % 1500 == 700)
            LevelManager::Instance()->AddLevelPoints(LevelManager::Instance()->pointsToRequireNextLevel);
        Frame();
        if (frame % 8 == 0) std::this_thread::sleep_for(1ms);  // let replies in, as real frames would
    }
    const Balances played = Game();
    EXPECT_NE(played, atStart) << "the game changed its counters";
    EXPECT_GT(played.level, atStart.level);

    // Hold the game still and let the sync catch up.
    Time::SetTimeScale(0.0f);
    std::optional<Balances> service;
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < giveUp) {
        for (int frame = 0; frame < 30; ++frame) {
            // Runs the engine without the autoplayer, so no new taps change the counters during
            // the wait.
            engine.Frame(kHeadlessFrameSeconds);
            std::this_thread::sleep_for(1ms);
        }
        PlayfabManager::Instance()->UpdateCoins();
        // Reading while changes are still unsent or under way would compare a moving target, so
        // such a round only goes back to the deadline check.
        if (!PlayfabManager::Instance()->InStep() || PlayfabManager::Instance()->inUse) continue;
        service = Service();
        // A mismatch is not a failure yet; the loop tries again until the 60 seconds are over, and
        // the comparison after it gives the verdict.
        if (service == Game()) break;
    }
    ASSERT_TRUE(service);
    EXPECT_EQ(*service, Game());
    // Counted for the summary only. How many calls fail depends on chance, so nothing is expected
    // of the number.
    std::size_t failures = 0;
    for (const LogCapture::Line& line : log.lines) failures += line.text.find("(Playfab) Error") != std::string::npos;
    std::cout << "soak: start " << atStart << ", end " << Game() << ", service " << *service << ", " << failures
              << " failed calls\n";
    // The service has to come to the game's numbers. Equal balances reached by changing the game
    // would pass the comparison above but fail here.
    EXPECT_EQ(Game(), played) << "settling changed nothing in the game";
    // A level-up sends two events that start with "level_", and only one of them has "_completed"
    // in its ending. Testing both ends therefore counts each level-up once.
    const auto levelUps = std::count_if(analytics.events.begin(), analytics.events.end(), [](const std::string& name) {
        return name.starts_with("level_") && name.ends_with("_completed_lanternbay");
    });
    EXPECT_EQ(service->level, atStart.level + levelUps) << "every level-up counted once";
}

// The real game, quit and killed at random moments of play against its embedded backend, which loses and delays
// replies meanwhile. Each start must begin exactly where the device's store ended, so no start counts anything
// twice or drops it, and at the end both sides hold the same coins, gems and level.
TEST_F(GameRuns, QuitsAndKillsAtRandomMomentsKeepEveryBalanceOnceOnBothSides) {
    // Changes fail and overtake each other; reads answer, so that every start gets through.
    WriteSettings(R"({"backend": {"coinSyncSeconds": 2, "embedded": {"latencyMs": 5, "jitterMs": 40,
        "failureRate": {"AddUserVirtualCurrency": 0.3, "SubtractUserVirtualCurrency": 0.3}}}})");
    std::mt19937 random(20261225u);
    std::uniform_int_distribution<int> playMs(300, 4000);
    constexpr int kCycles = 10;
    int kills = 0;
    // Empty until the first run has ended, so the first start has nothing to be compared with.
    std::optional<PlayerBalances> ended;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const std::unique_ptr<GameProcess> game = Play(static_cast<std::uint32_t>(100 + cycle));
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        // Waits for the line the game logs once its balances are loaded. A process that dies early
        // ends the wait at once, and the check below then fails with its log.
        while (game->Errors().find("balances at start") == std::string::npos && game->Running() &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(10ms);
        }
        const std::string opened = game->Errors();
        ASSERT_NE(opened.find("balances at start"), std::string::npos) << opened;
        if (ended) {
            EXPECT_EQ(PlayerStores::StartedWith(opened), ended) << "started where the last run ended";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs(random)));
        // Every other cycle at least, and both kinds at random in between.
        const bool kill = cycle % 3 == 1 || (cycle % 3 == 2 && random() % 2 == 0);
        // Cycles 0, 3, 6 and 9 quit, cycles 1, 4 and 7 kill, and cycles 2, 5 and 8 go either way,
        // so the ten runs hold between 3 and 6 kills.
        kills += kill;
        game->Signal(kill ? SIGKILL : SIGTERM);
        const int status = game->Wait();
        // A killed process cannot choose its exit status, so only the quit has to end with 0. For
        // a kill the proof is that the next start begins with the balances read below.
        if (!kill) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game->Errors();
        }
        // Read after Wait, when the process is gone and can no longer write to the store.
        ended = Device();
        ASSERT_TRUE(ended);
    }
    WriteSettings(R"({"backend": {"coinSyncSeconds": 2}})");  // the last start reaches a backend that answers
    EXPECT_EQ(NextStart(), ended) << lastErrors;
    // Read after the last start, which had an undisturbed backend to send it whatever the earlier
    // runs still owed.
    const std::optional<PlayerBalances> backend = Backend();
    EXPECT_EQ(backend, Device());
    // Together with the line above this also shows that the last start left the device's balances
    // as they were.
    EXPECT_EQ(backend, ended);
    // The checks above do not stop the test, so `backend` may still be empty here and is then
    // printed as default balances.
    std::cout << "soak: " << kCycles << " runs, " << kills << " killed, " << kCycles - kills << " quit; ended at "
              << *ended << ", backend " << (backend ? *backend : PlayerBalances{}) << "\n";
}

}  // namespace
