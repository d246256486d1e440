// The snapshot on the real game scene with N coins in the bed and 20 vehicles: a save as the save period runs
// it (walk both containers, format, encode, atomic write with its flush), and a restore as the start-up step
// runs it (read, decode, parse, remove the default coins, create every saved object).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/GameScenes.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/device/DataFolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "support/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kVehicles = 20;

/// The game scene of a first run on a fresh data folder, N coins settled for a second, 20 vehicles added.
class SnapshotMachine {
public:
    explicit SnapshotMachine(int coins) : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        DataFolder::Use(folder.path());
        Screen::SetSize(540, 960);
        Random::InitState(20261223u);
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        GameSceneOptions options;
        options.coinCount = coins;
        StartGameScenes(engine, options, built);
        engine.Frame(kFrame);
        VehicleSpawner* vehicles = GameManager::Instance()->vehicle.Get();
        for (int i = 0; i < kVehicles; ++i) {
            const GameObject& car = *vehicles->all_Vehicles[static_cast<std::size_t>(i)].Get();
            Instantiate(car, {-2.0f + 0.2f * static_cast<float>(i), 1.0f, 1.0f}, car.transform().rotation(),
                        &vehicles->gameObject());
        }
        for (int frame = 0; frame < 60; ++frame) engine.Frame(kFrame);
    }
    ~SnapshotMachine() { Preferences::Uninstall(*preferences); }

    static void Save() {
        SaveManager* saver = SaveManager::Instance();
        saver->SaveCoinData();
        saver->SaveVehicleData();
        saver->SaveFinalData();
    }

    /// What a restore leaves behind goes, so the next restore starts from the same playfield.
    void ClearRestore() {
        GameManager* game = GameManager::Instance();
        for (auto* list : {&game->list_CoinPositions, &game->list_BigCoinPositions, &game->list_GreenCoinPositions,
                           &game->list_BlueCoinPositions, &game->list_RedCoinPositions, &game->list_PinkCoinPositions,
                           &game->list_PurpleCoinPositions}) {
            list->clear();
        }
        for (GameObject* car : game->vehicle->gameObject().transform().children()) Destroy(car);
        engine.scene().ProcessRemovals();
    }

private:
    TempFolder folder;
    std::unique_ptr<PreferenceStore> preferences;
    GameSceneObjects built;
    Engine engine;
};

void BM_SnapshotSave(benchmark::State& state) {
    SnapshotMachine machine(static_cast<int>(state.range(0)));
    for (auto _ : state) SnapshotMachine::Save();
    state.counters["coins"] = static_cast<double>(DataManager::Instance()->data.coins);
}
BENCHMARK(BM_SnapshotSave)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_SnapshotLoad(benchmark::State& state) {
    SnapshotMachine machine(static_cast<int>(state.range(0)));
    SnapshotMachine::Save();
    DataManager* data = DataManager::Instance();
    GameManager* game = GameManager::Instance();
    for (auto _ : state) {
        if (!data->LoadMyData()) state.SkipWithError("the data file did not read");
        game->LoadCoinsFromData();
        game->LoadVehiclesFromData();
        state.PauseTiming();
        machine.ClearRestore();
        state.ResumeTiming();
    }
    state.counters["coins"] = static_cast<double>(data->data.coins);
}
BENCHMARK(BM_SnapshotLoad)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
