#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/BackendConnection.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "app/Version.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/DataFolder.h"
#include "platform/device/HttpClient.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "support/TempFolder.h"

// From launch to the game scene with the embedded backend: the service starts on a fresh data folder, the game
// logs in, asks for title data, currencies and level, and builds both scenes. Headless frames fill the 3-second
// loading bar in 180 quick frames, so the time is what the start-up costs on top of the bar (a windowed launch
// takes the longer of the two).
static void BM_LaunchToGameScene(benchmark::State& state) {
    for (auto _ : state) {
        const TempFolder folder;
        DataFolder::Use(folder.path());
        const std::unique_ptr<PreferenceStore> preferences = PreferenceStore::OpenInMemory().value();
        Preferences::Install(*preferences);
        const auto launched = std::chrono::steady_clock::now();
        {
            const std::unique_ptr<BackendConnection> backend = BackendConnection::Open(BackendSettings{}).value();
            GameSceneObjects built;
            Engine engine;
            engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
            engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
            engine.AddSystem(std::make_unique<MainThreadQueue>());
            engine.AddSystem(std::make_unique<HttpClient>());
            engine.AddSystem(std::make_unique<PhysicsWorld>());
            engine.AddSystem(std::make_unique<TweenSystem>());
            StartupSceneOptions startup;
            startup.version = kGameVersion;
            startup.probeAddress = backend->probeAddress();
            StartGameScenes(engine, GameSceneOptions{}, built, startup);
            // Frames back to back, without the pause RunUntilScene leaves for replies, so only the work counts.
            const auto giveUp = launched + std::chrono::seconds(30);
            while (SceneManager::activeSceneIndex() != GameScene::kIndex && std::chrono::steady_clock::now() < giveUp) {
                engine.Frame(kHeadlessFrameSeconds);
            }
            if (SceneManager::activeSceneIndex() != GameScene::kIndex) {
                state.SkipWithError("the game scene did not open");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count());
            state.PauseTiming();  // tearing down is not part of the launch
        }
        Preferences::Uninstall(*preferences);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchToGameScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
